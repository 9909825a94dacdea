"""Times mapbox earcut (Debian's python3-mapbox-earcut) on polygons written by the triangulation
benchmark: each argument pair is an input file of little-endian float64 x, y pairs (one closed
ring) and a number of rounds. Prints one line per file: the fastest call in seconds, the number
of triangles, and the triangles' total area divided by the ring's area (1 for a full cover; the
ring's area when it is 0). Only the earcut call is timed."""

import sys
import time

import mapbox_earcut
import numpy


def ring_area(vertices):
    x = vertices[:, 0]
    y = vertices[:, 1]
    return abs(numpy.dot(x, numpy.roll(y, -1)) - numpy.dot(y, numpy.roll(x, -1))) / 2


def triangles_area(vertices, indices):
    a = vertices[indices[0::3]]
    b = vertices[indices[1::3]]
    c = vertices[indices[2::3]]
    cross = (b[:, 0] - a[:, 0]) * (c[:, 1] - a[:, 1]) - (b[:, 1] - a[:, 1]) * (c[:, 0] - a[:, 0])
    return numpy.abs(cross).sum() / 2


def fastest_call(path, rounds):
    vertices = numpy.fromfile(path, dtype="<f8").reshape(-1, 2)
    rings = numpy.array([len(vertices)], dtype=numpy.uint32)
    best = float("inf")
    result = None
    for _ in range(rounds):
        start = time.perf_counter()
        result = mapbox_earcut.triangulate_float64(vertices, rings)
        best = min(best, time.perf_counter() - start)
    area = ring_area(vertices)
    covered = triangles_area(vertices, result)
    return best, len(result) // 3, covered / area if area > 0 else covered


def main(arguments):
    for path, rounds in zip(arguments[0::2], arguments[1::2]):
        best, triangles, cover = fastest_call(path, int(rounds))
        print(f"{best:.9f} {triangles} {cover:.12g}")


if __name__ == "__main__":
    main(sys.argv[1:])
