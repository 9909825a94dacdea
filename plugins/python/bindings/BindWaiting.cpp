#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/IWaitingResourceManager.h>

#include <map>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

App::IWaitingResourceManager* Waiting() {
    return Need(Table().pWaitingResourceManager,
                "waiting-resource service (IWaitingResourceManager)");
}

// Every resource object handed to Python, with its plug-in: a plug-in that unloads gives back
// what it still holds.
std::map<Tools::CWaitingResourceApp*, const PluginIdentity*>& Held() {
    static auto* held = new std::map<Tools::CWaitingResourceApp*, const PluginIdentity*>();
    return *held;
}

// A resource object as Python holds it; released at most once.
struct Resource {
    Tools::CWaitingResourceApp* object = nullptr;
    std::string name;

    bool Release() {
        Tools::CWaitingResourceApp* owned = object;
        object = nullptr;
        if (owned == nullptr || Held().erase(owned) == 0) {
            return false;
        }
        return Waiting()->ReleaseWaitingResource(owned);
    }
};

Resource Keep(Tools::CWaitingResourceApp* object, const std::string& name) {
    Held()[object] = CurrentPlugin();
    return Resource{object, name};
}

} // namespace

void ReleaseResourcesOf(const PluginIdentity* plugin) {
    for (auto it = Held().begin(); it != Held().end();) {
        if (it->second == plugin && Table().pWaitingResourceManager != nullptr) {
            Table().pWaitingResourceManager->ReleaseWaitingResource(it->first);
            it = Held().erase(it);
        } else {
            ++it;
        }
    }
}

void BindWaiting(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "waiting", "Named waiting resources (IWaitingResourceManager): one owner at a time per "
                   "name, within and across processes. A Resource is a context manager.");
    py::class_<Resource>(m, "Resource", "A waiting-resource object; release() gives it back.")
        .def_readonly("name", &Resource::name, "The resource's name.")
        .def_property_readonly(
            "held", [](const Resource& r) { return r.object != nullptr; }, "True until released.")
        .def("release", &Resource::Release,
             "Gives the object (and what it owns) back; False when already released.")
        .def("__enter__", [](Resource& r) -> Resource& { return r; })
        .def("__exit__", [](Resource& r, py::args) { r.Release(); });
    m.def(
        "resource_name", [] { return Waiting()->GetWaitingResourceName(); },
        "The name of the waiting resource that guards the view camera.");
    m.def(
        "create",
        [](const std::string& name) {
            Tools::CWaitingResourceApp* object = Waiting()->CreateWaitingResource(name);
            Require(object != nullptr, "making the waiting resource \"" + name + "\"");
            return Keep(object, name);
        },
        py::arg("name"), "A new resource object for name; it owns nothing yet.");
    m.def(
        "wait",
        [](const std::string& name, double timeout) -> py::object {
            Tools::CWaitingResourceApp* object = nullptr;
            {
                py::gil_scoped_release unlocked;
                object = Waiting()->WaitForResource(name, timeout);
            }
            if (object == nullptr) {
                return py::none();
            }
            return py::cast(Keep(object, name));
        },
        py::arg("name"), py::arg("timeout") = -1.0,
        "Waits at most timeout seconds (negative: without limit) until the resource is owned "
        "and returns the owning Resource; None when the time ran out or the wait can never "
        "succeed (held on this thread).");
}

} // namespace TAVRO::Python
