/*
 * Binds the project service so that Python plug-ins can store, fetch and remove data items in the
 * current project or in a named one. Python values are first converted to GUIDs and an
 * ExtensionItem, then the host is called with the interpreter lock released, and the answer is
 * turned back into Python objects once the lock is held again. The item type copies its data both
 * ways, so changing an item in Python does not alter what the host stores until set_item is
 * called.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/IProject.h>

#include <pybind11/stl.h>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

// Looked up at each use, so callers should not keep the pointer; Need is given the service name
// for its failure text.
App::IProject* Project() {
    return Need(Table().pProject, "project service (IProject)");
}

// Python sees this string as FILE_CACHED and get_item puts the same one into text2, so both uses
// share the constant. The spelling is part of the value.
const char* const kFileCached = "FileCatchedAppData";

// The GUID of the project named, or of the current project for None.
bool Projected(const py::object& project, GUID& id) {
    // For None, id stays untouched and the false result tells the caller to use the host call
    // without a project id, such as GetItem instead of GetItemOf.
    if (project.is_none()) {
        return false;
    }
    id = ToGuid(project);
    return true;
}

// Builds a new list of copies on each read. Appending to item.blocks in Python therefore changes a
// temporary list; the whole list has to be assigned back to take effect.
py::list Blocks(const App::ExtensionItem& item) {
    py::list blocks;
    for (const std::vector<uint8_t>& block : item.blocks) {
        // The size is passed explicitly, so zero bytes inside a block survive and an empty block
        // becomes an empty bytes object.
        blocks.append(py::bytes(reinterpret_cast<const char*>(block.data()), block.size()));
    }
    return blocks;
}

} // namespace

void BindProject(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "project", "Data items kept with the project the host has open (IProject).\n\n"
                   "Items are tavro.project.Item under GUIDs of the plug-in's choosing; an item "
                   "whose text2 is FILE_CACHED is kept in the project's file cache on disk.");
    m.attr("FILE_CACHED") = kFileCached;
    py::class_<App::ExtensionItem>(m, "Item",
                                   "A data item: id, two texts, a version, blocks of bytes and "
                                   "child items.")
        .def(py::init([](py::object id, std::string text1, std::string text2, int32_t version,
                         std::vector<py::bytes> blocks, std::vector<App::ExtensionItem> children) {
                 App::ExtensionItem item;
                 item.id = ToGuid(id);
                 item.text1 = std::move(text1);
                 item.text2 = std::move(text2);
                 item.version = version;
                 for (const py::bytes& block : blocks) {
                     // The conversion goes by length, not by terminator: the three bytes 61 00 62
                     // become a block of three bytes.
                     const std::string bytes = block;
                     item.blocks.emplace_back(bytes.begin(), bytes.end());
                 }
                 item.children = std::move(children);
                 return item;
             }),
             py::arg("id") = py::none(), py::arg("text1") = "", py::arg("text2") = "",
             py::arg("version") = 0, py::arg("blocks") = std::vector<py::bytes>{},
             py::arg("children") = std::vector<App::ExtensionItem>{})
        .def_property(
            "id", [](const App::ExtensionItem& i) { return ToUuid(i.id); },
            [](App::ExtensionItem& i, py::object id) { i.id = ToGuid(id); }, "The item's GUID.")
        .def_readwrite("text1", &App::ExtensionItem::text1, "Free text.")
        .def_readwrite("text2", &App::ExtensionItem::text2,
                       "Free text; FILE_CACHED keeps the item in the file cache.")
        .def_readwrite("version", &App::ExtensionItem::version, "The item's version number.")
        .def_property(
            "blocks", [](const App::ExtensionItem& i) { return Blocks(i); },
            [](App::ExtensionItem& i, std::vector<py::bytes> blocks) {
                // Assignment replaces the old blocks instead of adding to them: setting two blocks
                // on an item that had five leaves two.
                i.blocks.clear();
                for (const py::bytes& block : blocks) {
                    const std::string bytes = block;
                    i.blocks.emplace_back(bytes.begin(), bytes.end());
                }
            },
            "The item's data as a list of bytes.")
        .def_readwrite("children", &App::ExtensionItem::children, "Child items (a copy).")
        .def("__eq__",
             [](const App::ExtensionItem& a, const App::ExtensionItem& b) { return a == b; })
        .def("__repr__", [](const App::ExtensionItem& i) {
            // Shows id and text1 only, which keeps the output short for items with large blocks or
            // many children.
            return "tavro.project.Item(id=" + Platform::GuidToString(i.id) +
                   ", text1=" + py::repr(py::str(i.text1)).cast<std::string>() + ")";
        });

    m.def(
        "get_item",
        [](py::object id, py::object fileCached, py::object project) -> py::object {
            // One item serves as both query and answer: id and text2 go in as search terms, and
            // the host fills in the rest when it finds a match.
            App::ExtensionItem item;
            item.id = ToGuid(id);
            // Maps three choices onto text2: None gives an empty text, True gives FILE_CACHED and
            // False gives "memory". The None test must come first, because casting None to bool
            // would lose the difference between None and False.
            item.text2 =
                fileCached.is_none() ? "" : (fileCached.cast<bool>() ? kFileCached : "memory");
            GUID projectId{};
            const bool named = Projected(project, projectId);
            bool found = false;
            {
                // The block limits how long the lock is released. Inside it no Python object may
                // be touched; the id conversions are done before it, and py::none and py::cast
                // come after it, when the destructor has taken the lock back.
                py::gil_scoped_release unlocked;
                found = named ? Project()->GetItemOf(&projectId, &item) : Project()->GetItem(&item);
            }
            if (!found) {
                return py::none();
            }
            return py::cast(item);
        },
        py::arg("id"), py::arg("file_cached") = py::none(), py::arg("project") = py::none(),
        "get_item(id, file_cached=None, project=None) -> Item | None\n\n"
        "The item stored under id, or None. file_cached None looks in memory, then in the file "
        "cache; True in the file cache only; False in memory only. project: a member project's "
        "id (multi-project mode), None for the current project.");
    m.def(
        "set_item",
        [](const App::ExtensionItem& item, py::object project) {
            GUID projectId{};
            const bool named = Projected(project, projectId);
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = named ? Project()->SetItemOf(&projectId, &item) : Project()->SetItem(&item);
            }
            // Checked after the lock is held again, so a failure is raised to Python as an
            // exception rather than returned as False.
            Require(done, "storing the item " + Platform::GuidToString(item.id));
        },
        py::arg("item"), py::arg("project") = py::none(),
        "Stores a copy of item under item.id, replacing an earlier one. Raises tavro.Error when "
        "the project is not there or a file-cached item could not be written.");
    m.def(
        "remove_item",
        [](py::object id, py::object project) {
            const GUID itemId = ToGuid(id);
            GUID projectId{};
            const bool named = Projected(project, projectId);
            // Both ids are converted from Python objects above, before the lock is released. The
            // lock returns when the lambda ends, before pybind11 turns the bool into a Python
            // object.
            py::gil_scoped_release unlocked;
            return named ? Project()->RemoveItemOf(&projectId, &itemId)
                         : Project()->RemoveItem(&itemId);
        },
        py::arg("id"), py::arg("project") = py::none(),
        "Removes the item; False when there was none.");
    m.def(
        "is_multi_project", [] { return Project()->IsMultiProject(); },
        "True in the host's multi-project mode.");
    m.def(
        "project_ids",
        [] {
            std::vector<GUID> ids;
            py::list out;
            // A false answer leaves the list empty, so callers can loop over the result without
            // testing the mode first.
            if (Project()->GetProjectIds(&ids)) {
                for (const GUID& id : ids) {
                    out.append(ToUuid(id));
                }
            }
            return out;
        },
        "The member projects' ids in multi-project mode; [] otherwise.");
    m.def(
        "current_project_id",
        [] {
            GUID id{};
            Project()->GetCurrentProjectId(&id);
            return ToUuid(id);
        },
        "The host's active project id.");
    m.def(
        "project_id",
        [] {
            GUID id{};
            Project()->GetProjectId(&id);
            return ToUuid(id);
        },
        "The id the project was last saved or loaded under (single-project mode).");
}

} // namespace TAVRO::Python
