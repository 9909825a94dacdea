/*
 * Runs the Python plug-ins of one list behind a single C++ plug-in. The free functions at the end
 * receive the manager's messages and pass them to the one Bridge object, which starts the
 * interpreter, takes the service table, loads the listed scripts, forwards messages to them and
 * finally unloads them. What a script did comes back as an Outcome; depending on the phase it
 * becomes a load report record, a line in the shared error object, a C++ exception or the return
 * value. The plug-ins loaded are kept in plugins_, which a script can change during a call by
 * reloading another one.
 */
#include "bridge/Bridge.h"

#include "bridge/BridgeApi.h"
#include "bridge/Interpreter.h"

#include <TAVRO/APP/IPath.h>
#include <TAVRO/APP/PluginHelper.h>

#include <filesystem>
#include <stdexcept>

namespace TAVRO::Python {
namespace {

namespace fs = std::filesystem;
using Platform::PluginState;

} // namespace

Bridge& Bridge::Instance() {
    // Never destroyed: at the process's end the interpreter may be gone.
    static Bridge* bridge = new Bridge();
    return *bridge;
}

void Bridge::Report(const ScriptLine& line, PluginState state, const std::string& detail) {
    Platform::PluginReport report;
    report.list = kind_;
    report.listPath = listPath_;
    report.line = line.line;
    report.name = line.name;
    report.path = line.path;
    report.state = state;
    report.detail = detail;
    // Only the other states get a text, which also goes to the debug output: a missing script a.py
    // gives "python: a.py: ", the state's name and ": no file " with the path. Without a detail
    // the text ends after the state's name.
    if (state != PluginState::Loaded && state != PluginState::Unloaded) {
        report.text = "python: " + line.name + ": " + Platform::PluginStateName(state) +
                      (detail.empty() ? "" : ": " + detail);
        Platform::WriteDebugText(report.text);
    }
    Platform::WritePluginReport(report);
}

bool Bridge::Init(const std::string& directory) {
    // A second listing is only counted, and its directory is ignored; Unload counts it down again.
    if (live_) {
        ++listings_;
        return true;
    }
    listings_ = 1;
    directory_ = directory;
    if (!StartInterpreter()) {
        return false;
    }
    live_ = true;
    // From here on the bindings reach LoadedNames and Reload through this pointer.
    SetDirectory(this);
    return true;
}

bool Bridge::TakeSystem(const APP::AppSystemTable* table) {
    if (!live_ || table == nullptr) {
        return false;
    }
    // The table message of a second listing ends here; loading again would run every script twice.
    if (ready_) {
        return true;
    }
    // Set before the list is read, so that an unreadable list is not tried again with a later
    // table.
    ready_ = true;
    // Must come before any script is loaded: the bindings find the services in this copy, and it
    // marks the calling thread as the host's.
    SetTable(*table);
    const std::string& directory = directory_;
    listPath_ = (fs::path(directory) / kScriptListName).string();
    std::error_code error;
    // With the error_code overload, paths that cannot be compared count as different instead of
    // throwing, and the list is then taken for an application's.
    kind_ = table->pPath != nullptr && fs::equivalent(directory, table->pPath->GetPathA(), error)
                ? Platform::PluginListKind::Program
                : Platform::PluginListKind::Application;
    std::vector<ScriptLine> lines;
    bool present = false;
    if (!ReadScriptList(directory, lines, present)) {
        // As a line of the module's own list: the host's list-unreadable text names its list.
        ScriptLine list;
        list.name = kScriptListName;
        list.path = listPath_;
        Report(list, PluginState::LoadFailed, "cannot read " + listPath_);
        // Still true: the bridge itself stays loaded, without plug-ins, and the report carries the
        // failure.
        return true;
    }
    for (const ScriptLine& line : lines) {
        if (line.repeated) {
            Report(line, PluginState::AlreadyListed, "");
            continue;
        }
        // The result is not needed: LoadOne has reported a failure itself, and the next script
        // gets its turn regardless.
        LoadOne(line);
    }
    return true;
}

bool Bridge::LoadOne(const ScriptLine& line) {
    if (!fs::is_regular_file(line.path)) {
        Report(line, PluginState::Missing, "no file " + line.path);
        return false;
    }
    auto plugin = std::make_unique<ScriptPlugin>(line);
    const Outcome outcome = plugin->Load();
    switch (outcome.kind) {
    case Outcome::Kind::Done:
        Report(line, PluginState::Loaded, "");
        // Only a script that loaded is kept; in the other cases the object is destroyed on return.
        plugins_.push_back(std::move(plugin));
        return true;
    case Outcome::Kind::Refused:
        Report(line, PluginState::SystemRefused, outcome.detail);
        return false;
    case Outcome::Kind::Failed:
        Report(line, PluginState::LoadFailed, outcome.detail);
        return false;
    case Outcome::Kind::Threw:
        Report(line, PluginState::Threw, outcome.detail);
        return false;
    }
    return false;
}

void Bridge::AllLoaded() {
    // By index: a plug-in may reload another from here.
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        // Refers to the object, not to its slot in the vector, so it stays valid when a reload of
        // another plug-in moves the pointers.
        ScriptPlugin& plugin = *plugins_[i];
        const Outcome outcome = plugin.AllLoaded();
        if (outcome.kind == Outcome::Kind::Threw) {
            // Still inside the manager's load: the record goes into the load report, and the
            // plug-in, whose state is unknown now, goes.
            Report(plugin.Line(), PluginState::Threw, outcome.detail);
            plugins_.erase(plugins_.begin() + static_cast<std::ptrdiff_t>(i));
            // The next plug-in has moved into slot i. At i = 0 the unsigned index wraps round, and
            // the loop's increment brings it back to 0.
            --i;
        }
    }
}

// Every plug-in gets its run, even after another has failed. Refusals are collected in failure_
// for LastFailure and make the answer false; exceptions are collected apart and thrown as one
// after the loop, so they take precedence over the answer.
bool Bridge::HostRun(bool projectLoaded) {
    std::string thrown;
    bool good = true;
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        ScriptPlugin& plugin = *plugins_[i];
        const Outcome outcome = plugin.HostRun(projectLoaded);
        if (outcome.kind == Outcome::Kind::Threw) {
            thrown += (thrown.empty() ? "" : "\n") + plugin.Name() + ": " + outcome.detail;
        } else if (!outcome.Done()) {
            ReportProblemAs(plugin.Name(), outcome.detail);
            // Two refusals read "a: reason; b: reason". The code is kept beside the text so that
            // LastFailure answers for the run only.
            failure_ += (failure_.empty() ? "" : "; ") + plugin.Name() + ": " + outcome.detail;
            failureCode_ = APP::APPHOST_RUN;
            good = false;
        }
    }
    if (!thrown.empty()) {
        throw std::runtime_error(thrown);
    }
    return good;
}

bool Bridge::PluginMessage(APP::AppPluginMessage& message) {
    bool handled = false;
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        ScriptPlugin& plugin = *plugins_[i];
        const Outcome outcome = plugin.PluginMessage(message.code, message.data);
        if (outcome.kind == Outcome::Kind::Threw) {
            ReportProblemAs(plugin.Name(), outcome.detail);
        }
        // One plug-in that understood the message is enough, but the rest still hear it.
        handled = outcome.Done() || handled;
    }
    return handled;
}

bool Bridge::Unload() {
    if (!live_) {
        return true;
    }
    // Only the last listing's unload takes the plug-ins down; with two listings the first call
    // just lowers the count to 1.
    if (listings_ > 1) {
        --listings_;
        return true;
    }
    std::vector<std::unique_ptr<ScriptPlugin>> staying;
    for (std::unique_ptr<ScriptPlugin>& plugin : plugins_) {
        const Outcome outcome = plugin->Unload();
        if (outcome.kind == Outcome::Kind::Refused) {
            Report(plugin->Line(), PluginState::UnloadRefused, outcome.detail);
            staying.push_back(std::move(plugin));
            continue;
        }
        // Reached after an exception as well: only a refusal keeps a plug-in loaded.
        plugin->Drop();
        Report(plugin->Line(),
               outcome.kind == Outcome::Kind::Threw ? PluginState::Threw : PluginState::Unloaded,
               outcome.detail);
    }
    // Destroys the dropped plug-ins while the interpreter still runs.
    plugins_ = std::move(staying);
    if (!plugins_.empty()) {
        // The interpreter and the table stay for those that refused; a later unload asks only
        // them.
        return false;
    }
    live_ = false;
    ready_ = false;
    SetDirectory(nullptr);
    FinishInterpreter();
    // The table is emptied after the interpreter has finished, so that Python code run during its
    // shutdown still finds the services.
    SetTable(APP::AppSystemTable{});
    return true;
}

// The pointer is into failure_, so it is good only until the next message clears the text.
const char* Bridge::LastFailure(int32_t code) const {
    return !failure_.empty() && code == failureCode_ ? failure_.c_str() : nullptr;
}

std::vector<std::string> Bridge::LoadedNames() const {
    std::vector<std::string> names;
    for (const std::unique_ptr<ScriptPlugin>& plugin : plugins_) {
        names.push_back(plugin->Line().name);
    }
    return names;
}

void Bridge::Reload(const std::string& name) {
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        if (plugins_[i]->Line().name != name) {
            continue;
        }
        // Its own code is still on the call stack, and the steps below would destroy the object
        // under it.
        if (CurrentPlugin() == plugins_[i].get()) {
            throw std::runtime_error("a plug-in cannot reload itself");
        }
        // A copy, because the plug-in that owns the line is erased before the line is used again.
        const ScriptLine line = plugins_[i]->Line();
        const Outcome unloaded = plugins_[i]->Unload();
        if (unloaded.kind == Outcome::Kind::Refused) {
            throw std::runtime_error(name + " refused to unload: " + unloaded.detail);
        }
        plugins_[i]->Drop();
        plugins_.erase(plugins_.begin() + static_cast<std::ptrdiff_t>(i));
        Report(line,
               unloaded.kind == Outcome::Kind::Threw ? PluginState::Threw : PluginState::Unloaded,
               unloaded.detail);
        auto plugin = std::make_unique<ScriptPlugin>(line);
        const Outcome loaded = plugin->Load();
        if (!loaded.Done()) {
            Report(line,
                   loaded.kind == Outcome::Kind::Failed    ? PluginState::LoadFailed
                   : loaded.kind == Outcome::Kind::Refused ? PluginState::SystemRefused
                                                           : PluginState::Threw,
                   loaded.detail);
            // The old plug-in is gone by now and nothing takes its place, so another Reload of
            // this name ends at the throw after the loop.
            throw std::runtime_error(name + " could not be loaded again: " + loaded.detail);
        }
        Report(line, PluginState::Loaded, "");
        // The manager's own message went out long ago, so the new object gets its call here.
        const Outcome all = plugin->AllLoaded();
        // Goes back to its old position to keep the list order, and stays loaded even if the call
        // above threw.
        plugins_.insert(plugins_.begin() + static_cast<std::ptrdiff_t>(i), std::move(plugin));
        if (all.kind == Outcome::Kind::Threw) {
            throw std::runtime_error(name + ": " + all.detail);
        }
        return;
    }
    throw std::runtime_error("no Python plug-in \"" + name + "\" is loaded");
}

bool BridgeInit(const char* directory) {
    Bridge::Instance().NewMessage();
    return Bridge::Instance().Init(directory != nullptr ? directory : "");
}

bool BridgeTakeSystem(const APP::AppSystemTable* table) {
    Bridge::Instance().NewMessage();
    return Bridge::Instance().TakeSystem(table);
}

void BridgeAllLoaded() {
    Bridge::Instance().NewMessage();
    Bridge::Instance().AllLoaded();
}

bool BridgeHostRun(bool projectLoaded) {
    Bridge::Instance().NewMessage();
    return Bridge::Instance().HostRun(projectLoaded);
}

const char* BridgeLastFailure(int32_t code, bool* threw) {
    if (threw != nullptr) {
        *threw = false;
    }
    // Unlike its neighbours this does not call NewMessage, which would clear the very reason being
    // asked for.
    return Bridge::Instance().LastFailure(code);
}

bool BridgePluginMessage(APP::AppPluginMessage& message) {
    Bridge::Instance().NewMessage();
    return Bridge::Instance().PluginMessage(message);
}

bool BridgeUnload() {
    Bridge::Instance().NewMessage();
    return Bridge::Instance().Unload();
}

} // namespace TAVRO::Python
