"""The Python side of py_mesh1m_vs_cpp: in rounds alternating with the C++ plug-in (asked on the
bus), builds the same grid of 1,000 x 500 quads (1,000,000 triangles) from NumPy arrays as a
surface drawing, destroys it, and prints the seconds of both sides."""
import time

import numpy as np

import tavro

CHANNEL = 0x60000061
BUILD_MESH = 0x60000062
COLUMNS, ROWS = 1000, 500


def build():
    start = time.perf_counter()
    r, c = np.mgrid[0:ROWS + 1, 0:COLUMNS + 1]
    vertices = np.zeros(((ROWS + 1) * (COLUMNS + 1), 8))
    vertices[:, 0] = c.ravel()
    vertices[:, 1] = r.ravel()
    vertices[:, 5] = 1.0
    vertices[:, 6] = c.ravel() / COLUMNS
    vertices[:, 7] = r.ravel() / ROWS
    a = (np.arange(ROWS, dtype=np.uint32)[:, None] * (COLUMNS + 1)
         + np.arange(COLUMNS, dtype=np.uint32)).ravel()
    b = a + COLUMNS + 1
    triangles = np.empty((2 * len(a), 3), np.uint32)
    triangles[0::2] = np.stack([a, a + 1, b + 1], axis=1)
    triangles[1::2] = np.stack([a, b + 1, b], axis=1)
    drawing = tavro.draw3d.surface([(vertices, triangles)], name="grid")
    seconds = time.perf_counter() - start
    tavro.draw3d.destroy_drawing(drawing)
    return seconds


class Mesh(tavro.Plugin):
    def on_host_run(self, project_loaded):
        tavro.draw3d.create_layer()
        tavro.draw3d.material(name="grid")  # the current material of both sides' drawings
        for _ in range(7):
            cpp = self.cpp_round()
            python = build()
            print("mesh-round python %.6f cpp %.6f" % (python, cpp), flush=True)

    def cpp_round(self):
        # The C++ plug-in writes its seconds into the message's text; a listener after it (a
        # higher level) reads them.
        seen = []
        hear = tavro.bus.listen(CHANNEL, lambda m: seen.append(m.text) or False, level=0xFFFFFFF0)
        try:
            tavro.bus.dispatch(BUILD_MESH, CHANNEL, mode=tavro.bus.DELIVER_ALL)
        finally:
            hear.remove()
        return float(seen[-1])
