"""py_site: the site sample written in Python. It draws the same small site as the C++ site
plug-in: a textured ground, an L-shaped floor triangulated from its outline, walls built once as
a two-material mesh and placed twice, a glass pane, a tower from models/tower.obj, the tour's
camera path as a line, two labels and a view from above; then it points the view camera at the
floor from the same place, so that the picture is the C++ sample's."""

import math

import numpy as np

import tavro

plugin_info = {
    "name": "py_site",
    "version": "1.0",
    "description": "Draws the site sample's small site from Python",
    "services": ["I3DDrawTools", "I2DDrawTools", "ITools", "ICamera", "IStory", "IScene",
                 "IMessage"],
}

SURVEY = np.array([500000.0, 200000.0, 0.0])
OVERVIEW_POSITION = (-38.0, -46.0, 30.0)
OVERVIEW_TARGET = (-4.0, -3.0, 0.0)
TOUR = "Tower tour"


def on_site(x, y, z, nx=0.0, ny=0.0, nz=1.0, u=0.0, v=0.0):
    return [SURVEY[0] + x, SURVEY[1] + y, SURVEY[2] + z, nx, ny, nz, u, v]


def quads(corners):
    """A part of quads: corners is a list of 4-vertex lists, counter-clockwise."""
    vertices = np.array([v for quad in corners for v in quad], dtype=float)
    base = np.arange(len(corners), dtype=np.uint32)[:, None] * 4
    triangles = np.concatenate([base + [0, 1, 2], base + [0, 2, 3]], axis=1).reshape(-1, 3)
    return vertices, triangles


def placement(degrees, x, y, z):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, -s, 0, SURVEY[0] + x], [s, c, 0, SURVEY[1] + y],
                     [0, 0, 1, SURVEY[2] + z], [0, 0, 0, 1]])


class Site(tavro.Plugin):
    def on_system_ready(self):
        self.listener = tavro.bus.listen(tavro.bus.APP_CHANNEL, self.on_pick,
                                         name="py_site: tower picks")
        return True

    def on_pick(self, message):
        if message.code == tavro.bus.SCENE_OBJECT_MATCHED:
            print("py_site: the tower was picked", flush=True)
            return True
        return False

    def on_unload(self):
        self.listener.remove()
        return True

    def on_host_run(self, project_loaded):
        draw = tavro.draw3d
        draw.create_layer()
        tavro.scene.fit_origin(tuple(SURVEY))
        self.ground(draw)
        self.floor(draw)
        self.walls(draw)
        self.glass(draw)
        self.tower(draw)
        self.tour_path(draw)
        self.labels()
        self.snapshot()
        tavro.camera.set(tavro.camera.State(self.scene_point(OVERVIEW_POSITION),
                                            self.scene_point(OVERVIEW_TARGET),
                                            up=(0.0, 0.0, 1.0)))
        print("  py_site: the site is drawn", flush=True)

    def scene_point(self, plan):
        origin = np.array(tavro.scene.origin())
        return tuple(SURVEY + np.array(plan) + origin)

    def ground(self, draw):
        y, x = np.mgrid[0:64, 0:64]
        light = ((x // 8) + (y // 8)) % 2 == 0
        pixels = np.where(light, draw.pixel_from_bytes(0x5F, 0x9E, 0x3A),
                          draw.pixel_from_bytes(0x4A, 0x85, 0x30)).astype(np.uint32)
        texture = draw.texture(pixels)
        draw.material(kind=draw.MATERIAL_TEXTURE, texture=texture, name="grass")
        r, tiles = 80.0, 20.0
        part = quads([[on_site(-r, -r, -0.02, u=0, v=0), on_site(r, -r, -0.02, u=tiles, v=0),
                       on_site(r, r, -0.02, u=tiles, v=tiles), on_site(-r, r, -0.02, u=0, v=tiles)]])
        draw.surface([part], name="ground")

    def floor(self, draw):
        outline = [(-14, -10), (10, -10), (10, 0), (0, 0), (0, 10), (-14, 10)]
        corners = np.array([on_site(x, y, 0.0)[:3] for x, y in outline])
        triangles = tavro.tools.triangulate(corners).reshape(-1, 3)
        vertices = np.hstack([triangles, np.tile([0.0, 0.0, 1.0], (len(triangles), 1))])
        indices = np.arange(len(vertices), dtype=np.uint32).reshape(-1, 3)
        draw.material(name="floor", ambient=(0, 0, 0), diffuse=(0, 0, 0),
                      emissive=(0.90, 0.72, 0.45))
        draw.surface([(vertices, indices)], name="floor")

    def walls(self, draw):
        l, t, h = 10.0, 0.4, 3.0
        sides = quads([
            [[0, 0, 0, 0, -1, 0], [l, 0, 0, 0, -1, 0], [l, 0, h, 0, -1, 0], [0, 0, h, 0, -1, 0]],
            [[l, t, 0, 0, 1, 0], [0, t, 0, 0, 1, 0], [0, t, h, 0, 1, 0], [l, t, h, 0, 1, 0]],
            [[l, 0, 0, 1, 0, 0], [l, t, 0, 1, 0, 0], [l, t, h, 1, 0, 0], [l, 0, h, 1, 0, 0]],
            [[0, t, 0, -1, 0, 0], [0, 0, 0, -1, 0, 0], [0, 0, h, -1, 0, 0], [0, t, h, -1, 0, 0]],
        ])
        top = quads([[[0, 0, h, 0, 0, 1], [l, 0, h, 0, 0, 1], [l, t, h, 0, 0, 1],
                      [0, t, h, 0, 0, 1]]])
        brick = draw.material(name="brick", ambient=(0.55, 0.25, 0.2), diffuse=(0.7, 0.32, 0.25),
                              make_current=False)
        coping = draw.material(name="coping", ambient=(0.8, 0.8, 0.78),
                               diffuse=(0.92, 0.92, 0.9))
        mesh = draw.multi_material_mesh([brick, coping], [[sides], [top]])
        # A world placement: each wall stands where the world points of its matrix are.
        for place in (placement(0, -14, -10.4, 0), placement(90, -14, -10, 0)):
            draw.mesh_drawing(mesh, place)

    def glass(self, draw):
        draw.material(name="glass", ambient=(0.5, 0.65, 0.75), diffuse=(0.6, 0.8, 0.95),
                      specular=(1, 1, 1), shininess=0.6, opacity=0.35)
        pane = quads([[on_site(0, 0, 0, 1, 0, 0), on_site(0, 10, 0, 1, 0, 0),
                       on_site(0, 10, 2.5, 1, 0, 0), on_site(0, 0, 2.5, 1, 0, 0)]])
        draw.surface([pane], name="glass")

    def tower(self, draw):
        tower = draw.model("models/tower.obj")
        draw.set_transform(tower, placement(0, 0, 0, 0), add_origin=True)
        tavro.scene.add_object(self.listener.id, text1="tower", text3="tower", flag_a=True,
                               notify=True)

    def tour_path(self, draw):
        tour = next((s for s in tavro.story.stories() if s.name == TOUR), None)
        if tour is None:
            print('  py_site: no "%s" story to draw' % TOUR, flush=True)
            return
        sample = tour.sample()
        try:
            times = np.arange(0.0, sample.duration + 1e-9, 0.5)
            points = [sample.at(t).position + (0.0, 0.0, 1.0) for t in times]
        finally:
            sample.delete()
        draw.material(name="tour line", ambient=(0, 0, 0), diffuse=(0, 0, 0),
                      emissive=(1.0, 0.85, 0.1))
        draw.line(np.array(points), scene=True)

    def labels(self):
        screen = tavro.draw2d
        screen.create_layer("SiteLabels", True, 10)
        for y, text, colour in ((0.03, "Tower court site", (255, 255, 255, 255)),
                                (0.11, "塔楼庭院", (255, 230, 120, 255))):
            screen.text(text, 0.02, y, size=28, colour=colour, background=(20, 30, 60, 255))

    def snapshot(self):
        above = tavro.camera.State(self.scene_point((-2.0, 0.0, 70.0)),
                                   self.scene_point((-2.0, 0.0, 0.0)), up=(0.0, 1.0, 0.0))
        tavro.draw2d.camera_view(above, 0.98, 0.02, 0.24, 0.3,
                                 anchor=tavro.draw2d.ANCHOR_TOP_RIGHT)
