"""Writes the type stub of the tavro module (tavro.pyi) from the module itself: run it as a
Python plug-in with TAVRO_STUB_OUT naming the file to write."""
import inspect
import os
import re

import tavro

OUT = os.environ["TAVRO_STUB_OUT"]
def signature_line(doc, name):
    """The pybind11 signature line "name(args) -> result" of a docstring, as a match."""
    first = (doc or "").strip().splitlines()[0] if doc else ""
    m = re.match(r"^%s\((.*)\) -> (.*)$" % re.escape(name), first)
    return m
def strip_defaults(args):
    """Every default value as '...': values run to the next comma outside brackets."""
    out, depth, skipping, i = [], 0, False, 0
    while i < len(args):
        c = args[i]
        if skipping:
            if c in "([{<":
                depth += 1
            elif c in ")]}>":
                depth -= 1
            elif c == "," and depth == 0:
                skipping = False
                out.append(c)
            i += 1
            continue
        if args.startswith("= ", i):
            out.append("= ...")
            skipping, depth = True, 0
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)
def fix(t):
    """Python type names for the stub."""
    t = t.replace("object", "Any").replace("TAVRO::APP::System::", "")
    t = re.sub(r"tavro\.(\w+)\.(\w+)", r"\2", t)
    return t
lines = ['"""Type stub of the tavro module (the Python bridge, python.so): every name with its',
         'signature, for editors and type checkers. help(tavro.<submodule>) gives the same',
         'documentation from the module itself."""', "", "from typing import Any, Callable, Optional", "import uuid", ""]
def doc_of(obj):
    """The docstring without its signature line."""
    d = inspect.getdoc(obj) or ""
    parts = d.split("\n\n", 1)
    first = parts[0]
    if "(" in first.splitlines()[0] and "->" in first.splitlines()[0]:
        d = parts[1] if len(parts) > 1 else ""
    return d.strip()
def emit_func(name, f, indent=""):
    m = signature_line(f.__doc__, name)
    args, ret = (fix(m.group(1)), fix(m.group(2))) if m else ("*args: Any, **kwargs: Any", "Any")
    args = strip_defaults(args)
    d = doc_of(f).replace('"""', "'''")
    lines.append('%s@staticmethod' % indent)
    lines.append('%sdef %s(%s) -> %s:' % (indent, name, args, ret))
    lines.append('%s    """%s"""' % (indent, d.replace("\n", "\n" + indent + "    ")))
    lines.append("")
class StubMaker(tavro.Plugin):
    def on_system_ready(self):
        lines.append("class Error(RuntimeError):\n    \"\"\"%s\"\"\"\n" % tavro.Error.__doc__)
        lines.append("class ServiceMissing(Error):\n    \"\"\"%s\"\"\"\n" % tavro.ServiceMissing.__doc__)
        lines.append("class Refused(Exception):\n    \"\"\"%s\"\"\"\n" % tavro.Refused.__doc__.strip())
        lines.append("class TimeLimitExceeded(BaseException):\n    \"\"\"%s\"\"\"\n" % inspect.getdoc(tavro.TimeLimitExceeded).replace("\n", "\n    "))
        lines.append("class Plugin:\n    \"\"\"%s\"\"\"\n\n    name: str\n    file: str\n    version: str\n" % inspect.getdoc(tavro.Plugin).replace("\n", "\n    "))
        for n in ("on_system_ready", "on_all_loaded", "on_host_run", "on_plugin_message", "on_unload", "report_problem"):
            f = getattr(tavro.Plugin, n)
            s = str(inspect.signature(f))
            lines.append("    def %s%s -> Any:\n        \"\"\"%s\"\"\"\n" % (n, s, inspect.getdoc(f).replace("\n", "\n        ")))
        for sub in ("project", "scene", "camera", "story", "draw2d", "draw3d", "bus", "tools", "waiting", "paths", "error", "plugins"):
            m = getattr(tavro, sub)
            lines.append("class %s:" % sub)
            lines.append('    """%s"""' % inspect.getdoc(m).replace("\n", "\n    "))
            lines.append("")
            for n in sorted(dir(m)):
                if n.startswith("_"): continue
                v = getattr(m, n)
                if isinstance(v, type):
                    lines.append("    class %s:" % n)
                    lines.append('        """%s"""' % (inspect.getdoc(v) or "").replace("\n", "\n        "))
                    for an in sorted(dir(v)):
                        if an.startswith("_") and an not in ("__init__", "__enter__", "__exit__", "__eq__"): continue
                        a = getattr(v, an)
                        if isinstance(a, property):
                            lines.append("        %s: Any" % an)
                            lines.append('        """%s"""' % (inspect.getdoc(a) or ""))
                        elif callable(a) and not isinstance(a, type):
                            d = a.__doc__ or ""
                            m2 = re.match(r"^%s\((.*)\) -> (.*)$" % re.escape(an), d.strip().splitlines()[0] if d.strip() else "")
                            if m2:
                                ar = re.sub(r"self: \S+?(,|\))", r"self\1", fix(m2.group(1)) + ")")[:-1]
                                ar = strip_defaults(ar)
                                lines.append("        def %s(%s) -> %s: ..." % (an, ar, fix(m2.group(2))))
                            else:
                                lines.append("        def %s(self, *args: Any, **kwargs: Any) -> Any: ..." % an)
                    lines.append("")
                elif callable(v):
                    emit_func(n, v, "    ")
                else:
                    lines.append("    %s: %s = %r" % (n, type(v).__name__, v))
            lines.append("")
        open(OUT, "w").write("\n".join(lines) + "\n")
        return True
