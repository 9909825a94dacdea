/*
 * Gives Python four functions over the host's single error object: reading the text, testing for
 * it, replacing it and reading the note. Each call looks the object up in Table() again through
 * Need, so no pointer is kept between calls. The getters hand the host a local string to fill and
 * return it by value.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/IError.h>

namespace py = pybind11;

namespace TAVRO::Python {

void BindError(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "error", "The process-wide error object (IError): one error text that plug-ins and the "
                 "host write and read. Plugin.report_problem adds a line to it.");
    m.def(
        "get",
        [] {
            std::string text;
            Need(Table().pError, "error object (IError)")->GetError(text, nullptr);
            return text;
        },
        "The error text; \"\" means no error.");
    m.def(
        "is_clear",
        [] {
            // Makes the same GetError call as get, but keeps its boolean and drops the text.
            std::string text;
            return Need(Table().pError, "error object (IError)")->GetError(text, nullptr);
        },
        "True when there is no error text.");
    m.def(
        "set",
        [](const std::string& text) {
            Need(Table().pError, "error object (IError)")->SetError(text, nullptr, false);
        },
        py::arg("text"), "Replaces the error text (\"\" clears it).");
    m.def(
        "note",
        [] {
            std::string note;
            Need(Table().pError, "error object (IError)")->GetNote(note);
            return note;
        },
        "The second text of the error object (nothing sets it).");
}

} // namespace TAVRO::Python
