/*
 * Extracts a script's `plugin_info` by running a small Python helper that parses the source and
 * evaluates only literals. Reader compiles the helper on each call, and ReadScriptMetadata copies
 * its four-string tuple into the struct or turns an exception into `error`. InspectScriptMetadata
 * wraps that with an interpreter and the GIL for callers that may have neither.
 */
#include "scripts/ScriptMetadata.h"

#include <pybind11/embed.h>

#include <memory>

namespace py = pybind11;

namespace TAVRO::Python {
namespace {

// Runs in the interpreter: the literal value of the first top-level `plugin_info = {...}`.
const char* const kReader = R"PY(
def _tavro_read_plugin_info(path):
    import ast
    with open(path, "rb") as f:
        source = f.read()
    tree = ast.parse(source, filename=path)
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(
                isinstance(t, ast.Name) and t.id == "plugin_info" for t in node.targets):
            try:
                info = ast.literal_eval(node.value)
            except ValueError:
                return None
            if not isinstance(info, dict):
                return None
            services = info.get("services", "")
            if not isinstance(services, str):
                services = " ".join(str(s) for s in services)
            return (str(info.get("name", "")), str(info.get("version", "")),
                    str(info.get("description", "")), services)
    return None
)PY";

py::object Reader() {
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    // The helper is defined in its own dictionary, not in `__main__`; the returned function keeps
    // that dictionary alive as its globals.
    py::exec(kReader, scope);
    return scope["_tavro_read_plugin_info"];
}

} // namespace

bool ReadScriptMetadata(const std::string& path, ScriptMetadata& metadata) {
    metadata = ScriptMetadata{};
    try {
        const py::object info = Reader()(path);
        // None means no assignment was found, or the first one is not a literal dictionary; the
        // read still succeeds, with `hasInfo` false.
        if (info.is_none()) {
            return true;
        }
        const py::tuple fields = info.cast<py::tuple>();
        metadata.hasInfo = true;
        metadata.name = fields[0].cast<std::string>();
        metadata.version = fields[1].cast<std::string>();
        metadata.description = fields[2].cast<std::string>();
        metadata.services = fields[3].cast<std::string>();
        return true;
    } catch (py::error_already_set& e) {
        metadata.error = e.what();
        return false;
    } catch (const std::exception& e) {
        metadata.error = e.what();
        return false;
    }
}

bool InspectScriptMetadata(const std::string& path, ScriptMetadata& metadata) {
    // Declared before `gil` so that it is destroyed after it: the GIL must be released before the
    // interpreter is finalised.
    std::unique_ptr<py::scoped_interpreter> own;
    if (!Py_IsInitialized()) {
        // False keeps Python from installing its signal handlers in the host process.
        own = std::make_unique<py::scoped_interpreter>(false);
    }
    py::gil_scoped_acquire gil;
    return ReadScriptMetadata(path, metadata);
}

} // namespace TAVRO::Python
