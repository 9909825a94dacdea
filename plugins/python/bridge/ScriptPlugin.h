#pragma once

#include "bridge/BridgeContext.h"
#include "bridge/CallWatch.h"
#include "scripts/ScriptList.h"
#include "scripts/ScriptMetadata.h"

#include <pybind11/pybind11.h>

#include <string>

namespace TAVRO::Python {

// What became of one call into a Python plug-in.
struct Outcome {
    enum class Kind {
        Done,    // the entry point ran and agreed
        Refused, // it answered False (or raised tavro.Refused)
        Failed,  // the script could not be loaded (syntax error, import error, no plug-in class)
        Threw,   // it raised (or called sys.exit())
    };
    Kind kind = Kind::Done;
    std::string detail;    // the reason or the traceback
    bool timedOut = false; // it ran past the time limit and was interrupted
    bool Done() const { return kind == Kind::Done; }
};

// One Python plug-in: its script run as a module of its own (never shared with another plug-in,
// made afresh from the file at each load) and the object of its tavro.Plugin class. Every call
// takes the GIL for the time Python runs and catches every Python exception.
class ScriptPlugin final : public PluginIdentity {
public:
    explicit ScriptPlugin(ScriptLine line);
    ~ScriptPlugin() override;
    ScriptPlugin(const ScriptPlugin&) = delete;
    ScriptPlugin& operator=(const ScriptPlugin&) = delete;

    const std::string& Name() const override { return name_; }
    const std::string& File() const override { return line_.path; }
    const ScriptLine& Line() const { return line_; }

    // Reads the metadata, runs the script, makes the object and tells it that the system is
    // ready.
    Outcome Load();
    Outcome AllLoaded();
    Outcome HostRun(bool projectLoaded);
    Outcome PluginMessage(int code, void* data);
    // Done: it may go; Refused: it stays.
    Outcome Unload();
    // Lets go of the object and the module, and takes what the plug-in left (bus listeners,
    // camera path samples, waiting resources) away.
    void Drop();

private:
    template <class Call> Outcome Guarded(const char* entry, Call call);
    Outcome RunScript(WatchedCall& watched);
    std::string MissingService() const;

    ScriptLine line_;
    ScriptMetadata metadata_;
    std::string name_;
    std::string moduleName_;
    pybind11::object module_;
    pybind11::object object_;
};

} // namespace TAVRO::Python
