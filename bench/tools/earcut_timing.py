"""Times mapbox earcut (Debian's python3-mapbox-earcut) on polygons written by the triangulation
benchmark: each argument pair is an input file of little-endian float64 x, y pairs (one closed
ring) and a number of rounds. Prints one line per file: the fastest call in seconds and the
number of triangles. Only the earcut call is timed."""

import sys
import time

import mapbox_earcut
import numpy


def fastest_call(path, rounds):
    vertices = numpy.fromfile(path, dtype="<f8").reshape(-1, 2)
    rings = numpy.array([len(vertices)], dtype=numpy.uint32)
    best = float("inf")
    triangles = 0
    for _ in range(rounds):
        start = time.perf_counter()
        result = mapbox_earcut.triangulate_float64(vertices, rings)
        best = min(best, time.perf_counter() - start)
        triangles = len(result) // 3
    return best, triangles


def main(arguments):
    for path, rounds in zip(arguments[0::2], arguments[1::2]):
        best, triangles = fastest_call(path, int(rounds))
        print(f"{best:.9f} {triangles}")


if __name__ == "__main__":
    main(sys.argv[1:])
