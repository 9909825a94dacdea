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
    x = np.arange(COLUMNS + 1, dtype=float)
    y = np.arange(ROWS + 1, dtype=float)[:, None]
    positions = np.zeros((ROWS + 1, COLUMNS + 1, 3))
    positions[..., 0] = x
    positions[..., 1] = y
    uvs = np.empty((ROWS + 1, COLUMNS + 1, 2))
    uvs[..., 0] = x / COLUMNS
    uvs[..., 1] = y / ROWS
    corner = np.arange(ROWS * (COLUMNS + 1), dtype=np.uint32).reshape(ROWS, -1)[:, :COLUMNS]
    triangles = np.empty((ROWS, COLUMNS, 2, 3), np.uint32)
    triangles[..., 0, :] = np.stack([corner, corner + 1, corner + COLUMNS + 2], axis=-1)
    triangles[..., 1, :] = np.stack([corner, corner + COLUMNS + 2, corner + COLUMNS + 1], axis=-1)
    # One normal for every vertex: NumPy broadcasts it, nothing is repeated in memory.
    part = (positions.reshape(-1, 3), triangles.reshape(-1, 3), (0.0, 0.0, 1.0),
            uvs.reshape(-1, 2))
    drawing = tavro.draw3d.surface([part], name="grid")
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
