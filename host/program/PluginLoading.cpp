/*
 * Drives the manager through loading, the run code and unloading, and turns what happens into
 * reports and lines of text. The manager answers with a bool, so the details come from the
 * console's report list: its length is noted before a call and whatever was added is taken
 * afterwards. Loading fills one LoadedList per plug-in list, and the program one later decides
 * which modules get the run code. Exceptions that leave these manager calls are caught and become
 * text, so one failing plug-in does not keep the next step from running.
 */
#include "host/program/PluginLoading.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Module.h>

#include <exception>
#include <functional>

namespace TAVRO::Host {
namespace {

using Platform::PluginReport;
using Platform::PluginState;

// Rethrows the exception being handled to find its type, so it may only be called while a catch
// block is active; with no exception in flight the bare throw ends the program.
std::string ExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// The reports `console` received while `call` ran; false and `thrown` set when it threw.
bool ReportedCall(HostConsole& console, const std::function<bool()>& call,
                  std::vector<PluginReport>& reports, std::string& thrown) {
    // Marks where this call's reports begin. With 3 reports already there and 2 added by the call,
    // start is 3 and the entries at 3 and 4 are copied; this relies on the console only appending
    // meanwhile.
    const std::size_t start = console.PluginReports().size();
    bool result = false;
    try {
        result = call();
    } catch (...) {
        const std::string what = ExceptionText();
        thrown = "the manager's call threw: " + what;
        // Goes from the newest report back to the first one of this call, so the plug-in named is
        // the last that threw, and one from an earlier call is not blamed.
        for (auto it = console.PluginReports().rbegin();
             it != console.PluginReports().rend() - static_cast<std::ptrdiff_t>(start); ++it) {
            if (it->state == PluginState::Threw) {
                thrown = it->name + " threw: " + what;
                break;
            }
        }
    }
    // Done after a throw as well, so the reports made before the exception are kept.
    reports.assign(console.PluginReports().begin() + static_cast<std::ptrdiff_t>(start),
                   console.PluginReports().end());
    return result;
}

// Why the plug-in answered false to the run code, as far as it tells (AppPluginFailureQuery).
std::string RunFailureText(const PluginReport& line) {
    // A module need not offer the query: when it is not found, or when it returns null, the
    // general text is used.
    auto query = reinterpret_cast<APP::AppPluginFailureQuery>(
        Platform::FindLoadedModuleSymbol(line.path, APP::kAppPluginFailureQueryName));
    bool threw = false;
    const char* why = query != nullptr ? query(APP::APPHOST_RUN, &threw) : nullptr;
    if (why == nullptr) {
        return line.name + ": the run failed (the plug-in answered false to the run code)";
    }
    return line.name + (threw ? ": threw at the run code: " : ": the run failed: ") + OneLine(why);
}

// A repeated line names a module that is already listed, so it is no failure.
bool CountsAsLoaded(PluginState state) {
    return state == PluginState::Loaded || state == PluginState::AlreadyListed;
}

} // namespace

bool LoadedList::AllLoaded() const {
    return managerResult && thrown.empty() && Failures().empty();
}

bool LoadedList::AnyThrew() const {
    if (!thrown.empty()) {
        return true;
    }
    for (const PluginReport& line : lines) {
        if (line.state == PluginState::Threw) {
            return true;
        }
    }
    return false;
}

std::vector<PluginReport> LoadedList::Failures() const {
    std::vector<PluginReport> failures;
    for (const PluginReport& line : lines) {
        if (!CountsAsLoaded(line.state)) {
            failures.push_back(line);
        }
    }
    return failures;
}

void LoadPluginLists(HostSession& session, HostConsole& console, LoadedList& program,
                     LoadedList& application) {
    APP::ITVXAppManager* manager = APP::GetAppManager();
    program.listPath = session.programList;
    // A failure or exception here does not stop the application list from being loaded below.
    program.managerResult = ReportedCall(
        console, [&] { return manager->LoadProgramPlugins(); }, program.lines, program.thrown);
    application.listPath = session.applicationList;
    application.managerResult = ReportedCall(
        console, [&] { return manager->LoadAppPlugins(); }, application.lines, application.thrown);
}

std::string LoadedNames(const LoadedList& list) {
    std::string names;
    for (const PluginReport& line : list.lines) {
        if (line.state == PluginState::Loaded) {
            names += names.empty() ? line.name : ", " + line.name;
        }
    }
    return names.empty() ? "none" : names;
}

std::vector<std::string> SendRunCue(const LoadedList& program, bool projectLoaded) {
    std::vector<std::string> failures;
    APP::AppHostRunInfo info;
    info.projectLoaded = projectLoaded;
    // Each loaded module once: a line naming a module already listed is not sent to again.
    for (const PluginReport& line : program.lines) {
        // Records of a list that a plug-in keeps itself (the Python bridge's TAVRO.PY) name no
        // module of the manager: their plug-in hears the code through its module.
        if (line.state != PluginState::Loaded || line.listPath != program.listPath) {
            continue;
        }
        APP::AppPluginMessage message{APP::APPHOST_RUN, &info};
        try {
            // A false answer or an exception adds one text for this plug-in, and the loop goes on
            // with the next line.
            if (!APP::GetAppManager()->SendPluginMessage(line.path, &message)) {
                failures.push_back(RunFailureText(line));
            }
        } catch (...) {
            failures.push_back(line.name + ": threw at the run code: " + ExceptionText());
        }
    }
    return failures;
}

std::vector<std::string> UnloadPluginLists(HostConsole& console,
                                           std::vector<PluginReport>& unloadReports) {
    std::vector<std::string> problems;
    APP::ITVXAppManager* manager = APP::GetAppManager();
    const std::function<bool()> calls[] = {[&] { return manager->UnloadAppPlugins(); },
                                           [&] { return manager->UnloadProgramPlugins(); }};
    for (const auto& call : calls) {
        std::vector<PluginReport> reports;
        std::string thrown;
        const bool ok = ReportedCall(console, call, reports, thrown);
        // Set once a report has told of a problem, so that the general texts below are added only
        // when no report did.
        bool named = false;
        for (const PluginReport& report : reports) {
            if (report.state == PluginState::UnloadRefused || report.state == PluginState::Threw) {
                problems.push_back(DescribeReport(report));
                named = true;
            } else if (report.state == PluginState::StayedLoaded && !report.text.empty()) {
                // A module that stays loaded without a text is not counted as a problem.
                problems.push_back(DescribeReport(report));
                named = true;
            }
        }
        // ReportedCall also gives false when the call threw, so the exception's text is preferred
        // and the general one requires thrown to be empty.
        if (!thrown.empty() && !named) {
            problems.push_back(thrown);
        } else if (!ok && !named && thrown.empty()) {
            problems.push_back("the manager could not unload a plug-in list");
        }
        unloadReports.insert(unloadReports.end(), reports.begin(), reports.end());
    }
    return problems;
}

std::string DescribeReport(const PluginReport& report) {
    std::string text = (report.name.empty() ? report.path : report.name) + ": " +
                       Platform::PluginStateName(report.state);
    if (report.state == PluginState::VersionDiffers ||
        report.state == PluginState::VersionRefused) {
        text += " (version " + std::to_string(report.version) + ", this library is " +
                std::to_string(APP::APP_SYSTEM_VERSION) + ")";
    }
    if (report.state == PluginState::InvalidLine) {
        // Replaces the text built above, so the line number stands where the name would.
        text = "line " + std::to_string(report.line) + ": " +
               Platform::PluginStateName(report.state) + " (longer than a path can be)";
    }
    // A detail takes precedence; a missing file's path is shown only when there is none.
    if (!report.detail.empty()) {
        text += ": " + OneLine(report.detail);
    } else if (report.state == PluginState::Missing) {
        text += ": no file " + report.path;
    }
    return text;
}

std::string LibraryDetail(const PluginReport& report) {
    if (report.text.empty() || report.state == PluginState::Missing ||
        report.state == PluginState::LoadFailed) {
        return "";
    }
    return " (the library: " + OneLine(report.text) + ")";
}

} // namespace TAVRO::Host
