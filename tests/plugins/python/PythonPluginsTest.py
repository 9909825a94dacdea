"""Python plug-ins run by the bridge (python.so) inside appsys-host on the real OGRE scene.

Usage: PythonPluginsTest.py HOST DEMO_DIR WITH_DISPLAY
Each test writes a plug-in folder of its own: TAVRO.APP listing python.so (a link to the built
bridge), TAVRO.PY listing the test's scripts, and runs `appsys-host` on it."""

import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
import zlib

import numpy as np

HOST, DEMO, WITH_DISPLAY = (os.path.abspath(a) for a in sys.argv[1:4])
del sys.argv[1:4]


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as an array (height, width, channels)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), header
    channels = 3 if colour == 2 else 4
    raw = np.frombuffer(zlib.decompress(idat), np.uint8).reshape(height, width * channels + 1)
    out = np.zeros((height, width * channels), np.int32)
    for y in range(height):
        kind, row = raw[y, 0], raw[y, 1:].astype(np.int32)
        prior = out[y - 1] if y else np.zeros_like(row)
        if kind == 0:
            out[y] = row
        elif kind == 2:
            out[y] = (row + prior) & 255
        else:
            line = np.zeros_like(row)
            for x in range(len(row)):
                a = line[x - channels] if x >= channels else 0
                b = prior[x]
                c = prior[x - channels] if x >= channels else 0
                if kind == 1:
                    p = a
                elif kind == 3:
                    p = (a + b) // 2
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (row[x] + p) & 255
            out[y] = line
    return out.reshape(height, width, channels)


class PluginFolder:
    """A program plug-in folder with the bridge and the given scripts."""

    def __init__(self, scripts, modules=("python.so",), listed=None):
        self.temp = tempfile.TemporaryDirectory(prefix="tavro-py-")
        self.path = self.temp.name
        os.mkdir(os.path.join(self.path, "python"))
        for module in modules:
            os.symlink(os.path.join(DEMO, module), os.path.join(self.path, module))
        os.symlink(os.path.join(DEMO, "models"), os.path.join(self.path, "models"))
        with open(os.path.join(self.path, "TAVRO.APP"), "w") as f:
            f.write("\n".join(modules) + "\n")
        for name, source in scripts.items():
            self.write(name, source)
        names = listed if listed is not None else list(scripts)
        with open(os.path.join(self.path, "TAVRO.PY"), "w") as f:
            f.write("".join("python/%s\n" % n for n in names))

    def write(self, name, source):
        with open(os.path.join(self.path, "python", name), "w") as f:
            f.write(textwrap.dedent(source))

    def file(self, name):
        return os.path.join(self.path, name)

    def run(self, *args, env=None):
        command = [WITH_DISPLAY, HOST] + list(args)
        done = subprocess.run(command, capture_output=True, text=True, timeout=240,
                              env=dict(os.environ, **(env or {})))
        self.stdout = done.stdout
        return done.returncode, done.stdout + done.stderr

    def host_run(self, *args, env=None):
        return self.run("run", "--plugins", self.path, *args, env=env)


class Base(unittest.TestCase):
    def assertHostAlive(self, output):
        self.assertIn("appsys-host: unloading the plug-ins", output)
        self.assertRegex(output, r"appsys-host: (done|finished with errors)")


SERVICES = '''
    import uuid
    import numpy as np
    import tavro

    plugin_info = {"name": "services", "version": "1.0", "description": "every service"}

    def check(name, main, failure, question=False):
        """main must work; failure must raise tavro.Error, or, for a question, answer None or
        False."""
        main()
        try:
            answer = failure()
        except tavro.Error as e:
            print("OK", name, "|", e, flush=True)
        else:
            if question and (answer is None or answer is False):
                print("OK", name, "| answered", answer, flush=True)
            else:
                print("NO FAILURE", name, flush=True)

    class Services(tavro.Plugin):
        def on_host_run(self, project_loaded):
            p = tavro.project
            item = p.Item(uuid.uuid4(), "note", blocks=[b"abc"])
            cached = p.Item(uuid.uuid4(), "cached", p.FILE_CACHED, blocks=[bytes(range(256))])
            def project_main():
                p.set_item(item); p.set_item(cached)
                assert p.get_item(item.id) == item
                assert p.get_item(cached.id, file_cached=True) == cached
                assert p.get_item(cached.id, file_cached=False) is None
                assert p.remove_item(item.id) and p.get_item(item.id) is None
            check("project", project_main, lambda: p.get_item(uuid.uuid4()), question=True)
            listener = tavro.bus.listen(tavro.bus.APP_CHANNEL, lambda m: True)
            def scene_main():
                assert isinstance(tavro.scene.value_a(), int)
                obj = tavro.scene.add_object(listener.id, text1="thing")
                assert isinstance(obj, uuid.UUID)
                tavro.scene.remove_object(obj)
                assert tavro.scene.bounds("no such item") is None
            check("scene", scene_main, lambda: tavro.scene.add_object(uuid.UUID(int=0)))
            def camera_main():
                state = tavro.camera.get()
                state.position = (1.0, 2.0, 3.0)
                state.target = (1.0, 12.0, 3.0)
                tavro.camera.set(state)
                assert tavro.camera.get().position == (1.0, 2.0, 3.0)
            def camera_failure():
                # The camera's waiting resource held by this thread: the service cannot own it.
                with tavro.waiting.wait(tavro.waiting.resource_name(), 1.0):
                    tavro.camera.get()
            check("camera", camera_main, camera_failure)
            def story_main():
                keys = [(0.0, tavro.camera.State((0, 0, 5), (10, 0, 0))),
                        (4.0, tavro.camera.State((8, 0, 5), (10, 0, 0)))]
                path = tavro.story.create_camera_path("p", keys)
                story = tavro.story.create_story("s", [(0.0, path)])
                sample = story.sample()
                assert sample.duration == 4.0, sample.duration
                assert abs(sample.at(2.0).position[0] - 4.0) < 1e-9
                sample.delete()
                assert tavro.story.find(story.id).name == "s"
                tavro.story.delete_story(story)
                self.gone = story
            check("story", story_main, lambda: self.gone.name)
            def draw2d_main():
                tavro.draw2d.create_layer("py layer")
                pixels = np.full((4, 4), 0xFF00FF00, np.uint32)
                tavro.draw2d.image(pixels, 0.1, 0.1, 0.1, 0.1)
                tavro.draw2d.text("hello", 0.5, 0.5)
            check("draw2d", draw2d_main, lambda: tavro.draw2d.text("", 0.5, 0.5))
            def draw3d_main():
                tavro.draw3d.create_layer()
                tavro.draw3d.material(emissive=(1, 0, 0))
                v = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0]], float)
                d = tavro.draw3d.surface([(v, [[0, 1, 2]])])
                low, high = tavro.draw3d.drawing_bounds(d)
                assert high[0] - low[0] > 0.9, (low, high)
                tavro.draw3d.set_local_transform(d, np.eye(4))
            check("draw3d", draw3d_main, lambda: tavro.draw3d.surface(
                [(np.zeros((3, 3)), [[0, 1, 5]])]))
            heard = []
            def bus_main():
                l = tavro.bus.listen(0x60001234, lambda m: heard.append(m.code) or True)
                assert tavro.bus.dispatch(7, 0x60001234) == tavro.bus.RESULT_OK
                assert heard == [7]
                l.remove()
            check("bus", bus_main, lambda: tavro.bus.dispatch(1, 5))
            def tools_main():
                t = tavro.tools.triangulate([(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0)])
                assert t.shape == (2, 3, 3)
                assert tavro.tools.sun_position(0.8, 6, 21, 12.0) is not None
                ring = tavro.tools.process_polygons([([(0, 0), (1, 0), (1, 1), (0, 1)], False)])
                assert len(ring) == 5
            check("tools", tools_main, lambda: tavro.tools.triangulate([(0, 0, 0), (1, 0, 0)]))
            def waiting_main():
                with tavro.waiting.wait("tavro-py-test", 1.0) as r:
                    assert r.held
                assert not r.held
            def waiting_failure():
                with tavro.waiting.wait("tavro-py-held", 1.0):
                    return tavro.waiting.wait("tavro-py-held", 0.2)
            check("waiting", waiting_main, waiting_failure, question=True)
            def paths_main():
                assert os.path.samefile(tavro.paths.path_a(), os.path.dirname(os.path.dirname(self.file)))
            import os
            # No configuration directory in this run: the host's path B is "", the path
            # service's answer for a path the host does not have.
            check("paths", paths_main, lambda: tavro.paths.path_b() or None, question=True)
            def error_main():
                tavro.error.set("")
                assert tavro.error.is_clear()
            def error_failure():
                self.report_problem("a problem for the test")
                clear = tavro.error.is_clear()
                assert tavro.error.get() == "services: a problem for the test", tavro.error.get()
                tavro.error.set("")
                return clear
            check("error", error_main, error_failure, question=True)
            check("scene nodes", lambda: None, lambda: tavro.scene.set_visible("no such node", False))
            listener.remove()
'''


class ServicesTest(Base):
    def test_every_service_answers_and_refuses_from_python(self):
        folder = PluginFolder({"services.py": SERVICES})
        status, output = folder.host_run("--save", folder.file("p.tvx"))
        for service in ("project", "scene", "camera", "story", "draw2d", "draw3d", "bus",
                        "tools", "waiting", "paths", "error"):
            self.assertRegex(output, r"OK %s \| \S" % service, output)
        self.assertNotIn("NO FAILURE", output)
        self.assertEqual(0, status, output)


LIFE = '''
    import tavro
    LOG = %r
    def log(what):
        with open(LOG, "a") as f:
            f.write(what + "\\n")
    class Life(tavro.Plugin):
        def __init__(self):
            log("init " + self.name)
        def on_system_ready(self):
            log("on_system_ready")
        def on_all_loaded(self):
            log("on_all_loaded")
        def on_host_run(self, project_loaded):
            log("on_host_run %%s" %% project_loaded)
        def on_unload(self):
            log("on_unload")
'''


class LifeTest(Base):
    def test_entry_points_come_in_order(self):
        folder = PluginFolder({})
        log = folder.file("life.log")
        folder.write("life.py", LIFE % log)
        with open(folder.file("TAVRO.PY"), "w") as f:
            f.write("python/life.py\n")
        status, output = folder.host_run()
        self.assertEqual(0, status, output)
        with open(log) as f:
            self.assertEqual(["init life", "on_system_ready", "on_all_loaded",
                              "on_host_run False", "on_unload"], f.read().splitlines())

    def test_the_bridge_runs_application_plugins_from_the_configuration_directory(self):
        folder = PluginFolder({}, modules=())
        config = folder.file("config")
        os.makedirs(os.path.join(config, "plugin", "python"))
        os.symlink(os.path.join(DEMO, "python.so"), os.path.join(config, "plugin", "python.so"))
        with open(os.path.join(config, "TAVRO.APP"), "w") as f:
            f.write("python.so\n")
        with open(os.path.join(config, "plugin", "TAVRO.PY"), "w") as f:
            f.write("python/app.py\n")
        with open(os.path.join(config, "plugin", "python", "app.py"), "w") as f:
            f.write(textwrap.dedent("""
                import tavro
                class App(tavro.Plugin):
                    def on_all_loaded(self):
                        print("application plug-in loaded from", tavro.paths.path_b(), flush=True)
                    def on_host_run(self, loaded):
                        print("an application plug-in heard the run code", flush=True)
            """))
        status, output = folder.host_run("--config", config)
        self.assertEqual(0, status, output)
        self.assertIn("application plug-in loaded from " + config, output)
        self.assertNotIn("heard the run code", output)

    def test_refusal_carries_its_reason(self):
        folder = PluginFolder({
            "picky.py": '''
                import tavro
                class Picky(tavro.Plugin):
                    def on_system_ready(self):
                        raise tavro.Refused("no coffee in this host")
            ''',
            "needy.py": '''
                import tavro
                plugin_info = {"name": "needy", "services": ["IFridge"]}
                class Needy(tavro.Plugin):
                    pass
            '''})
        status, output = folder.run("plugins", "--plugins", folder.path, "--json")
        records = {r["name"]: r for r in json.loads(folder.stdout)["program"]["lines"]
                   if r.get("name", "").startswith("python/")}
        self.assertEqual("system table refused", records["python/picky.py"]["state"])
        self.assertEqual("no coffee in this host", records["python/picky.py"]["detail"])
        self.assertIn("IFridge", records["python/needy.py"]["detail"])


THROWS = '''
    import tavro
    class Thrower(tavro.Plugin):
        def __init__(self):
            if %(where)r == "init": raise ValueError("thrown in init")
        def on_system_ready(self):
            if %(where)r == "ready": raise ValueError("thrown in ready")
        def on_all_loaded(self):
            if %(where)r == "all": raise ValueError("thrown in all loaded")
        def on_host_run(self, loaded):
            if %(where)r == "run": raise ValueError("thrown in run")
            if %(where)r == "exit": import sys; sys.exit(3)
        def on_unload(self):
            if %(where)r == "unload": raise ValueError("thrown in unload")
    if %(where)r == "top": raise ImportError("thrown at the top")
'''


class FailureTest(Base):
    def test_a_throw_at_each_entry_point_is_reported_with_its_traceback(self):
        for where, line in (("top", 15), ("init", 5), ("ready", 7), ("all", 9), ("run", 11),
                            ("exit", 12), ("unload", 14)):
            with self.subTest(where=where):
                folder = PluginFolder({"thrower.py": THROWS % {"where": where}})
                saved = folder.file("p.tvx")
                status, output = folder.host_run("--save", saved)
                self.assertEqual(1, status, output)
                self.assertHostAlive(output)
                self.assertIn('thrower.py", line %d' % line, output)
                if where == "exit":
                    self.assertIn("sys.exit()", output)
                if where == "top":
                    self.assertIn("load failed", output)
                # A script that does not load is a listed line that failed, as a C++ module
                # that does not load: the run goes on. A throw leaves the plug-in's state
                # unknown, and nothing is saved.
                if where not in ("unload", "top"):
                    self.assertFalse(os.path.exists(saved), "nothing is saved after a throw")

    def test_a_thread_of_a_plugin_is_refused_the_services(self):
        folder = PluginFolder({"threads.py": '''
            import threading
            import tavro
            class Threads(tavro.Plugin):
                def on_host_run(self, loaded):
                    answers = []
                    def work():
                        try:
                            tavro.draw3d.create_layer()
                        except tavro.Error as e:
                            answers.append(str(e))
                    worker = threading.Thread(target=work)
                    worker.start()
                    worker.join()
                    print("thread:", answers, flush=True)
                    print("host thread:", tavro.tools.host_value_a(), flush=True)
        '''})
        status, output = folder.host_run()
        self.assertEqual(0, status, output)
        self.assertIn("serves the host's thread only", output)
        self.assertIn("host thread: 110", output)

    def test_a_run_answered_false_fails_the_run_and_says_which_plugin(self):
        folder = PluginFolder({"lazy.py": '''
            import tavro
            class Lazy(tavro.Plugin):
                def on_host_run(self, loaded):
                    return False
        '''})
        saved = folder.file("p.tvx")
        status, output = folder.host_run("--save", saved)
        self.assertEqual(1, status, output)
        self.assertIn("python.so: the run failed: lazy: on_host_run answered False", output)
        self.assertFalse(os.path.exists(saved))

    def test_a_syntax_error_fails_the_load_with_file_and_line(self):
        folder = PluginFolder({"broken.py": "import tavro\n\ndef f(:\n    pass\n",
                               "fine.py": "import tavro\nclass Fine(tavro.Plugin):\n    pass\n"})
        status, output = folder.run("plugins", "--plugins", folder.path)
        self.assertIn("load failed", output)
        self.assertIn('broken.py", line 3', output)
        self.assertIn("SyntaxError", output)
        self.assertRegex(output, r"python/fine.py\s+loaded")

    def test_a_plugin_that_runs_past_the_time_limit_is_stopped_and_the_host_goes_on(self):
        fine = ("import tavro\nclass Fine(tavro.Plugin):\n    def on_host_run(self, l):\n"
                "        print('fine ran', flush=True)\n")
        spin = "import tavro\nclass Spin(tavro.Plugin):\n"
        cases = (
            # At import, also through an `except Exception` that the interrupt passes.
            ("import", "try:\n    while True:\n        pass\nexcept Exception:\n    pass\n",
             "load failed", "the script's import took longer than 1 s"),
            ("ready", spin + "    def on_system_ready(self):\n        while True:\n"
                             "            pass\n",
             "load failed", "on_system_ready took longer than 1 s"),
            # One that swallows the first interrupt is interrupted again.
            ("run", spin + "    def on_host_run(self, l):\n        try:\n            while True:\n"
                           "                pass\n        except BaseException:\n"
                           "            pass\n        while True:\n            pass\n",
             "threw at the run code", "on_host_run took longer than 1 s"),
        )
        for where, source, state, says in cases:
            with self.subTest(where=where):
                folder = PluginFolder({"spin.py": source, "fine.py": fine})
                status, output = folder.host_run("--python-time-limit", "1")
                self.assertEqual(1, status, output)
                self.assertHostAlive(output)
                self.assertIn(state, output)
                self.assertIn(says, output)
                self.assertIn("TimeLimitExceeded", output)
                self.assertIn('spin.py", line', output)
                if where != "run":
                    self.assertIn("fine ran", output)

    def test_a_bus_listener_that_runs_past_the_time_limit_fails_the_save_only(self):
        folder = PluginFolder({"stuck.py": """
            import tavro
            class Stuck(tavro.Plugin):
                def on_system_ready(self):
                    self.listener = tavro.bus.listen(tavro.bus.APP_CHANNEL, self.heard)
                    return True
                def heard(self, message):
                    while message.code == tavro.bus.PROJECT_BEFORE_SAVE:
                        pass
                    return False
        """})
        saved = folder.file("p.tvx")
        status, output = folder.host_run("--save", saved, "--python-time-limit", "1")
        self.assertEqual(1, status, output)
        self.assertHostAlive(output)
        self.assertIn("a bus listener took longer than 1 s and was stopped", output)
        self.assertIn('stuck.py", line', output)
        self.assertFalse(os.path.exists(saved))

    def test_the_time_limit_comes_from_the_environment_and_calls_within_it_pass(self):
        folder = PluginFolder({"slow.py": """
            import time
            import tavro
            class Slow(tavro.Plugin):
                def on_host_run(self, loaded):
                    end = time.monotonic() + 1.5
                    while time.monotonic() < end:
                        pass
                    print("slow done", flush=True)
        """})
        status, output = folder.host_run(env={"TAVRO_PYTHON_TIME_LIMIT": "5"})
        self.assertEqual(0, status, output)
        self.assertIn("slow done", output)
        status, output = folder.host_run(env={"TAVRO_PYTHON_TIME_LIMIT": "0.5"})
        self.assertEqual(1, status, output)
        self.assertIn("on_host_run took longer than 0.5 s", output)
        self.assertHostAlive(output)

    def test_a_plugin_that_allocates_without_bound_gets_a_memory_error_and_the_host_goes_on(self):
        folder = PluginFolder({"greedy.py": """
            import tavro
            class Greedy(tavro.Plugin):
                def on_host_run(self, loaded):
                    kept = []
                    while True:
                        kept.append(bytearray(1 << 20))
        """, "modest.py": """
            import tavro
            class Modest(tavro.Plugin):
                def on_host_run(self, loaded):
                    kept = [bytearray(1 << 20) for _ in range(50)]
                    print("modest kept", sum(map(len, kept)) >> 20, "MiB", flush=True)
        """})
        status, output = folder.host_run("--python-memory-limit", "300", "--python-time-limit",
                                         "60")
        self.assertEqual(1, status, output)
        self.assertHostAlive(output)
        self.assertIn("on_host_run needed more memory than the 300 MiB Python may use", output)
        self.assertIn("MemoryError", output)
        self.assertIn("modest kept 50 MiB", output)
        # Refused at import too, where the script is then not loaded.
        folder = PluginFolder({"greedy.py": "kept = [bytearray(1 << 20) for _ in range(10**6)]\n"})
        status, output = folder.run("plugins", "--plugins", folder.path,
                                    "--python-memory-limit", "100")
        self.assertIn("load failed", output)
        self.assertIn("the script's import needed more memory than the 100 MiB", output)

    def test_sys_exit_at_the_top_ends_only_that_plugin(self):
        folder = PluginFolder({"quitter.py": "import sys\nsys.exit(0)\n",
                               "fine.py": "import tavro\nclass Fine(tavro.Plugin):\n"
                                          "    def on_host_run(self, l):\n"
                                          "        print('fine ran', flush=True)\n"})
        status, output = folder.host_run()
        self.assertEqual(1, status)
        self.assertIn("sys.exit()", output)
        self.assertHostAlive(output)

    def test_a_listener_that_raises_is_reported_and_one_left_on_the_bus_is_taken_off(self):
        folder = PluginFolder({"loud.py": '''
            import tavro
            class Loud(tavro.Plugin):
                def on_system_ready(self):
                    self.kept = tavro.bus.listen(0x60005555, self.hear, name="forgotten")
                def hear(self, message):
                    raise KeyError("listener fault")
                def on_host_run(self, loaded):
                    result = tavro.bus.dispatch(1, 0x60005555, mode=tavro.bus.DELIVER_FIRST)
                    print("dispatch result", result, flush=True)
        '''})
        status, output = folder.host_run()
        self.assertEqual(1, status)
        self.assertIn("dispatch result 4", output)
        self.assertIn("a plug-in reported a problem: loud: a bus listener raised:", output)
        self.assertIn('loud.py", line 7, in hear', output)
        self.assertIn("KeyError: 'listener fault'", output)
        self.assertIn('bus listener "forgotten"', output)
        self.assertIn("taken off the bus", output)

    def test_a_script_of_a_non_ascii_name_gets_its_traceback_and_its_files(self):
        folder = PluginFolder({"grüße.py": '''
            import os
            import tavro
            class Greetings(tavro.Plugin):
                def on_host_run(self, loaded):
                    with open(os.path.join(os.path.dirname(__file__), "grüße.txt"), "w") as f:
                        f.write("hello")
                    raise ValueError("größer")
        '''})
        status, output = folder.host_run()
        self.assertEqual(1, status, output)
        self.assertHostAlive(output)
        self.assertIn('grüße.py", line 8, in on_host_run', output)
        self.assertIn("ValueError: größer", output)
        self.assertNotIn("could not be formatted", output)
        self.assertTrue(os.path.exists(folder.file("python/grüße.txt")))

    def test_a_listener_answer_without_truth_is_reported_and_the_next_listener_hears(self):
        folder = PluginFolder({"untrue.py": '''
            import tavro
            CHANNEL = 0x60005556
            class Answer:
                def __bool__(self):
                    raise ValueError("an answer without truth")
            class Untrue(tavro.Plugin):
                def on_host_run(self, loaded):
                    heard = []
                    first = tavro.bus.DEFAULT_LEVEL - 2
                    self.listeners = [
                        tavro.bus.listen(CHANNEL, lambda m: Answer(), level=first),
                        tavro.bus.listen(CHANNEL, lambda m: heard.append(m.code), level=first + 1)]
                    result = tavro.bus.dispatch(3, CHANNEL)
                    print("dispatch result", result, "heard", heard, flush=True)
                    for listener in self.listeners:
                        listener.remove()
        '''})
        status, output = folder.host_run()
        self.assertEqual(1, status)
        self.assertIn("dispatch result 1 heard [3]", output)
        self.assertIn("a plug-in reported a problem: untrue: a bus listener raised:", output)
        self.assertIn("in __bool__", output)
        self.assertIn("ValueError: an answer without truth", output)
        self.assertNotIn("SystemError", output)
        self.assertHostAlive(output)


class BusTest(Base):
    def test_every_kind_of_listener_hears_and_a_message_it_keeps_stays_safe(self):
        folder = PluginFolder({"kinds.py": '''
            import functools
            import tavro
            CHANNEL, INNER = 0x60006661, 0x60006662
            heard = []
            kept = []

            def function(message):
                heard.append(("function", message.code))

            def tagged(tag, message):
                heard.append((tag, message.code))

            class Callable:
                def __call__(self, message):
                    heard.append(("callable", message.code))
                    return True

            class Kinds(tavro.Plugin):
                def method(self, message):
                    heard.append(("method", message.code))

                def leaver(self, message):
                    # Takes itself off the bus: the bridge let go of this bound method.
                    self.leaving.remove()
                    heard.append(("leaver", message.code, self.leaving.registered))

                def outer(self, message):
                    before = (message.code, message.listener)
                    assert tavro.bus.dispatch(9, INNER) == tavro.bus.RESULT_OK
                    heard.append(("outer", message.code, (message.code, message.listener) == before))

                def on_host_run(self, loaded):
                    listen = tavro.bus.listen
                    self.listeners = [listen(CHANNEL, function), listen(CHANNEL, lambda m: False),
                                      listen(CHANNEL, Callable()), listen(CHANNEL, self.method),
                                      listen(CHANNEL, functools.partial(tagged, "partial")),
                                      listen(CHANNEL, kept.append), listen(CHANNEL, self.outer),
                                      listen(INNER, function)]
                    self.leaving = listen(CHANNEL, self.leaver)
                    for code in (5, 6):
                        result = tavro.bus.dispatch(code, CHANNEL)
                        print("dispatch result", result, flush=True)
                    print("heard", sorted(heard, key=repr), flush=True)
                    keeper = self.listeners[5].id
                    print("kept", len(kept), kept[0] is not kept[1],
                          all(m.listener == keeper for m in kept), flush=True)
                    for m in kept:
                        try:
                            m.code
                        except tavro.Error as e:
                            print("kept message:", e, flush=True)
                    for listener in self.listeners:
                        listener.remove()
        '''})
        status, output = folder.host_run()
        self.assertEqual(0, status, output)
        self.assertEqual(2, output.count("dispatch result 1\n"), output)
        heard = sorted([("function", 5), ("function", 6), ("function", 9), ("function", 9),
                        ("callable", 5), ("callable", 6), ("method", 5), ("method", 6),
                        ("partial", 5), ("partial", 6), ("leaver", 5, False),
                        ("outer", 5, True), ("outer", 6, True)], key=repr)
        self.assertIn("heard %r" % heard, output)
        self.assertIn("kept 2 True True", output)
        self.assertEqual(2, output.count("kept message: the message is gone"), output)
        self.assertHostAlive(output)


class IsolationTest(Base):
    def test_plugins_do_not_share_globals(self):
        source = '''
            import tavro
            NAME = %r
            counter = 0
            class P(tavro.Plugin):
                def on_host_run(self, loaded):
                    global counter
                    counter += 1
                    print("plug-in", NAME, "sees", NAME, counter, flush=True)
        '''
        folder = PluginFolder({"a.py": source % "a", "b.py": source % "b"})
        status, output = folder.host_run()
        self.assertEqual(0, status, output)
        self.assertIn("plug-in a sees a 1", output)
        self.assertIn("plug-in b sees b 1", output)
        # No NumPy was loaded: the interpreter ends with the last Python plug-in.
        self.assertLess(output.index("python: the interpreter started"),
                        output.index("python: the interpreter finished"))

    def test_reload_starts_from_the_changed_file(self):
        target = '''
            import tavro
            VERSION = %d
            runs = 0
            class Target(tavro.Plugin):
                def on_system_ready(self):
                    global runs
                    runs += 1
                    print("target version", VERSION, "load", runs, flush=True)
        '''
        folder = PluginFolder({"target.py": target % 1, "driver.py": ""})
        folder.write("driver.py", '''
            import tavro
            class Driver(tavro.Plugin):
                def on_host_run(self, loaded):
                    with open(%r, "w") as f:
                        f.write(%r)
                    tavro.plugins.reload("python/target.py")
                    print("loaded now:", tavro.plugins.loaded(), flush=True)
                    try:
                        tavro.plugins.reload("python/driver.py")
                    except tavro.Error as e:
                        print("self reload refused:", e, flush=True)
        ''' % (folder.file("python/target.py"), textwrap.dedent(target % 2)))
        status, output = folder.host_run()
        self.assertEqual(0, status, output)
        self.assertIn("target version 1 load 1", output)
        self.assertIn("target version 2 load 1", output)
        self.assertIn("loaded now: ['python/target.py', 'python/driver.py']", output)
        self.assertIn("self reload refused: a plug-in cannot reload itself", output)


class InspectTest(Base):
    def test_inspect_reads_the_metadata_without_running_the_script(self):
        folder = PluginFolder({})
        marker = folder.file("ran.txt")
        folder.write("spy.py", '''
            open(%r, "w").write("the script ran")
            import tavro
            plugin_info = {"name": "spy", "version": "2.5", "description": "Writes a file",
                           "services": ["IProject", "ITools"]}
            class Spy(tavro.Plugin):
                pass
        ''' % marker)
        with open(folder.file("TAVRO.PY"), "w") as f:
            f.write("python/spy.py\n")
        status, output = folder.run("plugins", "--inspect", folder.path, "--json")
        self.assertEqual(0, status, output)
        records = {r["file"]: r for r in json.loads(folder.stdout)}
        self.assertEqual("spy", records["python/spy.py"]["name"])
        self.assertEqual("2.5", records["python/spy.py"]["version"])
        self.assertEqual("IProject ITools", records["python/spy.py"]["services"])
        self.assertFalse(os.path.exists(marker))


class SampleTest(Base):
    def test_py_site_draws_the_picture_of_site(self):
        pictures = []
        for module, scripts in (("site.so", {}), ("python.so", {"py_site.py": open(
                os.path.join(DEMO, "python", "py_site.py")).read()})):
            folder = PluginFolder(scripts, modules=("flythrough.so", module))
            picture = folder.file("picture.png")
            status, output = folder.host_run("--picture", picture, "--size", "320x180")
            self.assertEqual(0, status, output)
            pictures.append(read_png(picture))
            folder.temp.cleanup()
        difference = np.abs(pictures[0] - pictures[1])
        self.assertLessEqual(difference.max(), 8)
        self.assertLess((difference > 2).mean(), 0.01)
        self.assertGreater(np.unique(pictures[0].reshape(-1, pictures[0].shape[2]), axis=0).shape[0], 20)

    def test_py_notes_keeps_its_notes_through_a_save_and_a_load(self):
        notes = open(os.path.join(DEMO, "python", "py_notes.py")).read()
        folder = PluginFolder({"py_notes.py": notes})
        saved = folder.file("notes.tvx")
        status, output = folder.host_run("--save", saved)
        self.assertEqual(0, status, output)
        self.assertIn("keeping 3 notes", output)
        status, output = folder.host_run("--load", saved)
        self.assertEqual(0, status, output)
        self.assertIn('"Site survey": 1 block(s)', output)


class NamedValuesTest(Base):
    """The named values of the C++ headers, under the names of the module's convention."""

    HEADERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                           "include", "TAVRO", "APP")

    def header_values(self):
        """{(submodule, python name): value} read from the public headers."""
        def read(name):
            with open(os.path.join(self.HEADERS, name)) as f:
                return f.read()

        def upper(camel):
            return "_".join(w.upper() for w in re.findall(r"[A-Z][a-z]*", camel))

        def enum(text, name):
            body = re.search(r"enum %s : int32_t \{(.*?)\};" % name, text, re.S).group(1)
            return {upper(k[1:]): int(v) for k, v in re.findall(r"(k\w+) = (\d+),", body)}

        values = {}
        for key, value in enum(read("DrawRecords2D.h"), "ScreenAnchor").items():
            values[("draw2d", key)] = value
        for key, value in enum(read("I2DDrawTools.h"), "MapDirection").items():
            values[("draw2d", key)] = value
        records = read("DrawRecords3D.h")
        for key, value in enum(records, "MaterialKind").items():
            values[("draw3d", key)] = value
        for k, v in re.findall(r"constexpr uint32_t (kPixel\w+Shift) = (\d+);", records):
            values[("draw3d", upper(k[1:]))] = int(v)
            values[("draw2d", upper(k[1:]))] = int(v)
        for k, v in re.findall(r"constexpr int32_t (PROJECT_\w+|SCENE_OBJECT_MATCHED) = (0x\w+);",
                               read("IMessage.h")):
            values[("bus", k)] = int(v, 16)
        kind = re.search(r"kCameraChannelKind = (\d+);", read("IStory.h")).group(1)
        values[("story", "CAMERA_CHANNEL")] = int(kind)
        return values

    def test_the_headers_named_values_are_the_module_s(self):
        expected = self.header_values()
        self.assertGreaterEqual(len(expected), 9 + 2 + 6 + 8 + 5 + 1)
        folder = PluginFolder({"names.py": """
            import json
            import tavro
            class Names(tavro.Plugin):
                def on_system_ready(self):
                    wanted = %r
                    found = {"%%s.%%s" %% w: getattr(getattr(tavro, w[0]), w[1], None)
                             for w in wanted}
                    draw = tavro.draw3d
                    try:
                        draw.pixel_from_bytes(256, 0, 0)
                        refused = "no"
                    except ValueError as e:
                        refused = str(e)
                    print("NAMES", json.dumps({
                        "found": found,
                        "pixel": draw.pixel_from_bytes(0x12, 0x34, 0x56),
                        "translucent": tavro.draw2d.pixel_from_bytes(1, 2, 3, alpha=0x80),
                        "bytes": draw.pixel_bytes(0x80010203),
                        "refused": refused}), flush=True)
        """ % sorted(expected)})
        status, output = folder.run("plugins", "--plugins", folder.path)
        self.assertEqual(0, status, output)
        answer = json.loads(output.split("NAMES ", 1)[1].splitlines()[0])
        self.assertEqual({"%s.%s" % k: v for k, v in expected.items()}, answer["found"])
        self.assertEqual(0xFF123456, answer["pixel"])
        self.assertEqual(0x80010203, answer["translucent"])
        self.assertEqual([1, 2, 3, 0x80], answer["bytes"])
        self.assertIn("0 to 255, not 256", answer["refused"])


class ReadmeTest(Base):
    def test_the_readme_s_python_plugin_draws_its_red_triangle(self):
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                              "README.md")
        with open(readme) as f:
            source = f.read().split("```python\n")[1].split("```")[0]
        folder = PluginFolder({"triangle.py": source})
        picture = folder.file("picture.png")
        status, output = folder.host_run("--picture", picture, "--size", "320x180")
        self.assertEqual(0, status, output)
        pixels = read_png(picture)[..., :3]
        red = (pixels[..., 0] > 200) & (pixels[..., 1] < 40) & (pixels[..., 2] < 40)
        self.assertGreater(red.mean(), 0.05)


class StubTest(Base):
    def test_the_installed_stub_is_the_module_s_and_every_name_has_a_docstring(self):
        stub_maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                  "plugins", "python", "stub", "make_stub.py")
        folder = PluginFolder({"make_stub.py": open(stub_maker).read(), "docs.py": """
            import inspect
            import tavro
            class Docs(tavro.Plugin):
                def on_system_ready(self):
                    for sub in ("project", "scene", "camera", "story", "draw2d", "draw3d", "bus",
                                "tools", "waiting", "paths", "error", "plugins"):
                        module = getattr(tavro, sub)
                        for name in dir(module):
                            value = getattr(module, name)
                            if not name.startswith("_") and callable(value) and not (
                                    inspect.getdoc(value) or "").strip():
                                print("UNDOCUMENTED", sub, name, flush=True)
                    print("docs checked", flush=True)
        """})
        written = folder.file("tavro.pyi")
        os.environ["TAVRO_STUB_OUT"] = written
        try:
            status, output = folder.run("plugins", "--plugins", folder.path)
        finally:
            del os.environ["TAVRO_STUB_OUT"]
        self.assertEqual(0, status, output)
        self.assertIn("docs checked", output)
        self.assertNotIn("UNDOCUMENTED", output)
        with open(written) as made, open(os.path.join(DEMO, "tavro.pyi")) as installed:
            self.assertEqual(made.read(), installed.read(),
                             "plugins/python/stub/tavro.pyi is older than the module: remake it "
                             "with make_stub.py")


if __name__ == "__main__":
    unittest.main(verbosity=2)
