/*
 * Turns a caught Python exception into readable text by means of Python's own traceback module.
 */
#include "bridge/PythonErrors.h"

namespace py = pybind11;

namespace TAVRO::Python {

bool IsSystemExit(py::error_already_set& error) {
    return error.matches(PyExc_SystemExit);
}

std::string DescribePythonError(py::error_already_set& error) {
    std::string text;
    try {
        // linecache keeps source lines it has read; a script edited and loaded again could
        // otherwise show old lines here.
        py::module_::import("linecache").attr("checkcache")();
        const py::object lines =
            py::module_::import("traceback")
                .attr("format_exception")(error.type(), error.value(),
                                          error.trace() ? error.trace() : py::none());
        text = py::str("").attr("join")(lines).cast<std::string>();
    } catch (py::error_already_set& inner) {
        // Formatting runs Python code and can itself raise, so the plain what() text stands in.
        text = std::string(error.what()) +
               " (its traceback could not be formatted: " + inner.what() + ")";
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (IsSystemExit(error)) {
        text = "the plug-in called sys.exit(); it ends, the host goes on\n" + text;
    }
    return text;
}

} // namespace TAVRO::Python
