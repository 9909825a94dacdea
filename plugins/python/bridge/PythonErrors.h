#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace TAVRO::Python {

// The Python error as a Python author reads it: the traceback with each frame's file and line,
// and the exception's type and text. A SystemExit says that the script asked to end the process
// and that only the plug-in ends. Needs the GIL.
std::string DescribePythonError(pybind11::error_already_set& error);

// True when the error is a SystemExit.
bool IsSystemExit(pybind11::error_already_set& error);

} // namespace TAVRO::Python
