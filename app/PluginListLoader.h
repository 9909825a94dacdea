#pragma once

#include "app/ListFileReader.h"
#include "app/PluginRecord.h"

#include <TAVRO/APP/AppSystemTable.h>

#include <string>
#include <vector>

namespace TAVRO::APP {

class ITVXAppManager;

// Where one list's modules are and how the loader reports on them.
struct PluginListSource {
    Platform::PluginListKind kind = Platform::PluginListKind::Program;
    std::string listPath;        // the list file, for the load report
    std::string moduleDirectory; // a listed name is loaded from moduleDirectory + "/" + name
    bool traceToDebug = false;   // also write each module path and each load failure as debug text
};

// Runs the plug-in protocol for the manager's two lists, writes a load report record (platform
// plug-in report channel) for every listed line and every unloaded plug-in, and frees modules.
//
// Every call into a plug-in goes through here or through the message bus, so the loader knows
// when one is on the stack. A module is freed only when none is: a plug-in that unloads or
// reloads the lists from inside its own answer or its own bus handler does not lose its code
// under its feet; its module is freed when the outermost manager operation (FreeWaitingModules)
// or call-out of the bus ends. Before a module is freed, every listener left on the message bus
// whose handler lives in the module's memory is unregistered; when a bus call-out runs, at once.
class PluginLoader {
public:
    // `manager` answers GetHost for load-failure texts; `program` and `application` are the
    // manager's two lists, which tell whether a module is still listed.
    PluginLoader(ITVXAppManager& manager, PluginSet& program, PluginSet& application)
        : manager_(manager), program_(program), application_(application) {}
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // Loads the modules named by `reader`, one by one, by the plug-in protocol (version, init,
    // table hand-over) and appends those that accept all three to `set`. Returns false when any
    // module could not be loaded or was refused; a listed file that does not exist is reported in
    // a message box without changing the result, and a module listed twice is loaded once. An
    // exception thrown by a plug-in is reported and leaves through this call; records entered
    // before it stay, and the thrower's module stays loaded (the exception may live in it).
    bool LoadList(ListFileReader& reader, const PluginListSource& source, AppSystemTable& table,
                  PluginSet& set);

    // Sends APPMSG_ALLLOADED to every plug-in of `set`, in order, until the set is replaced (a
    // plug-in unloaded or reloaded it from its answer: the new plug-ins were already told by the
    // inner load). Whatever a plug-in throws is caught, written as debug text and ignored.
    void AnnounceAllLoaded(PluginSet& set);

    // Takes every record out of `set` (which is empty afterwards, whatever happens), sends each
    // APPMSG_UNLOAD in load order and frees the modules that answered true. False when any plug-in
    // refused or a module could not be freed. An exception thrown by a plug-in does not stop the
    // others: the first is thrown again once every plug-in was asked.
    bool UnloadList(PluginSet& set);

    // Passes `message` to one plug-in and returns its answer; exceptions leave through here.
    bool Forward(const PluginRecord& record, AppPluginMessage* message);

    // Frees the modules whose freeing waited for the plug-in calls on the stack to return. Does
    // nothing while plug-in code may be on the stack.
    void FreeWaitingModules();

private:
    // What a module says about its last false answer (see AppPluginFailureQuery): nothing, a
    // reason, or the text of an exception it kept inside.
    struct FalseAnswer {
        bool threw = false;
        std::string text;
    };
    FalseAnswer WhyFalse(const PluginRecord& record, int32_t code);
    bool Send(AppPluginEntryPoint entry, int32_t code, void* data);
    bool LoadOne(const ListedName& listed, const PluginListSource& source, AppSystemTable& table,
                 PluginSet& set);
    bool Negotiate(PluginRecord& record, AppSystemTable& table);
    void Release(const PluginRecord& record, bool reportUnload, bool& freed);
    bool FreeNow(const PluginRecord& record, bool reportUnload);
    void TakeListenersOff(const PluginRecord& record);
    bool StillListed(Platform::ModuleHandle module) const;
    // Whether plug-in code may be on the stack: a call of this loader into a plug-in, or a call
    // of the bus into a handler or observer, is running.
    bool PluginCodeMayRun() const;

    ITVXAppManager& manager_;
    PluginSet& program_;
    PluginSet& application_;
    int callDepth_ = 0;
    struct WaitingFree {
        PluginRecord record;
        bool reportUnload = false;
    };
    std::vector<WaitingFree> waiting_;
};

// The report record of a listed plug-in, without state.
Platform::PluginReport ReportOf(const PluginRecord& record);

} // namespace TAVRO::APP
