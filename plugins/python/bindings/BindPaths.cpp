/*
 * Exposes the host's three paths as plain functions of a Python submodule. Each call takes the
 * path service from Table() at that moment through Need and returns the host's string as it is, so
 * nothing is cached, checked or normalised between the host and the Python caller.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/IPath.h>

namespace py = pybind11;

namespace TAVRO::Python {

void BindPaths(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "paths", "The host's three paths (IPath). appsys-host answers: path_a the program "
                 "plug-in directory, path_b the configuration directory, path_c the project "
                 "file of the run.");
    m.def(
        "path_a", [] { return Need(Table().pPath, "path service (IPath)")->GetPathA(); },
        "The host's path A, unchanged (may be \"\").");
    m.def(
        "path_b", [] { return Need(Table().pPath, "path service (IPath)")->GetPathB(); },
        "The host's path B, unchanged (may be \"\").");
    m.def(
        "path_c", [] { return Need(Table().pPath, "path service (IPath)")->GetPathC(); },
        "The host's path C, unchanged (may be \"\").");
}

} // namespace TAVRO::Python
