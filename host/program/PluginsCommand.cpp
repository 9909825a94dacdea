/*
 * Prints what is known about plug-ins, as a table or as JSON, and answers with an exit code. With
 * a directory to inspect, only the files are read and no session is started. Otherwise a session
 * is started, both lists are loaded and at once unloaded again, and the reports copied along the
 * way are printed afterwards. For JSON, standard output is turned aside during loading and
 * unloading, so that plug-in output does not mix with the report.
 */
#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"
#include "host/program/JsonText.h"
#include "host/program/PluginInspection.h"
#include "host/program/PluginLoading.h"

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace TAVRO::Host {
namespace {

using Platform::PluginReport;

// While an object lives, what is written to standard output (by the plug-ins, say) goes to
// standard error, so that a report printed afterwards is all that standard output holds.
class StdoutToStderr {
public:
    StdoutToStderr() {
        // Text already buffered belongs to the old target, so it is written out before the
        // descriptor changes.
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        // When the switch fails, the copy is given up and saved_ goes back to -1, which tells the
        // destructor there is nothing to restore.
        if (saved_ >= 0 && ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~StdoutToStderr() {
        if (saved_ < 0) {
            return;
        }
        // What plug-ins left in the stdout buffer must go out while the descriptor still points at
        // standard error; otherwise it would appear in front of the report.
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same descriptor a second time.
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_ = -1;
};

void PrintTable(const char* title, const LoadedList& list) {
    if (list.listPath.empty()) {
        std::printf("%s: none (no ConfigDir)\n", title);
        return;
    }
    std::printf("%s (%s):\n", title, list.listPath.c_str());
    if (list.lines.empty()) {
        std::printf("  (the list names no plug-in)\n");
    }
    for (const PluginReport& line : list.lines) {
        // For a missing file or a version mismatch the report's own detail is replaced by the path
        // or the version number; other states keep it.
        std::string detail = line.detail;
        if (line.state == Platform::PluginState::Missing) {
            detail = "no file " + line.path;
        } else if (line.state == Platform::PluginState::VersionDiffers ||
                   line.state == Platform::PluginState::VersionRefused) {
            detail = "version " + std::to_string(line.version);
        }
        // The widths are minimums: a name longer than 24 characters shifts the later columns and
        // is not cut.
        std::printf("  %4d  %-24s %-20s %s\n", line.line, line.name.c_str(),
                    Platform::PluginStateName(line.state), OneLine(detail).c_str());
    }
    if (!list.thrown.empty()) {
        std::printf("  %s\n", list.thrown.c_str());
    }
}

std::string JsonReport(const PluginReport& r) {
    return "{\"line\": " + std::to_string(r.line) + ", \"name\": " + JsonString(r.name) +
           ", \"path\": " + JsonString(r.path) +
           ", \"state\": " + JsonString(Platform::PluginStateName(r.state)) +
           ", \"version\": " + std::to_string(r.version) + ", \"text\": " + JsonString(r.text) +
           ", \"detail\": " + JsonString(r.detail) + "}";
}

// The indent is that of the closing bracket, and entries are set two blanks deeper: an indent of
// two blanks puts them at four. Without reports the result is [] on one line.
std::string JsonReports(const std::vector<PluginReport>& reports, const char* indent) {
    std::string out = "[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        out += (i == 0 ? "\n" : ",\n") + std::string(indent) + "  " + JsonReport(reports[i]);
    }
    return out + (reports.empty() ? "]" : "\n" + std::string(indent) + "]");
}

std::string JsonList(const LoadedList& list) {
    return "{\"list\": " + JsonString(list.listPath) +
           ", \"managerResult\": " + (list.managerResult ? "true" : "false") +
           ", \"thrown\": " + JsonString(list.thrown) +
           ", \"lines\": " + JsonReports(list.lines, "    ") + "}";
}

int InspectCommand(const HostOptions& options) {
    std::vector<InspectedPlugin> plugins;
    if (!InspectPluginDirectory(options.inspectDirectory, plugins)) {
        HostComplains("cannot read the directory " + options.inspectDirectory);
        return 1;
    }
    if (options.json) {
        std::string out = "[";
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            const InspectedPlugin& p = plugins[i];
            // The separator is made a std::string first because two character pointers cannot be
            // added.
            out += std::string(i == 0 ? "\n" : ",\n") + "  {\"file\": " + JsonString(p.file) +
                   ", \"info\": " + (p.hasInfo ? "true" : "false") +
                   ", \"name\": " + JsonString(p.name) + ", \"version\": " + JsonString(p.version) +
                   ", \"description\": " + JsonString(p.description) +
                   ", \"services\": " + JsonString(p.services) + "}";
        }
        std::printf("%s%s\n", out.c_str(), plugins.empty() ? "]" : "\n]");
        return 0;
    }
    std::printf("plug-in files in %s (read, not loaded):\n", options.inspectDirectory.c_str());
    if (plugins.empty()) {
        std::printf("  (no *.so file)\n");
    }
    for (const InspectedPlugin& p : plugins) {
        if (!p.hasInfo) {
            std::printf("  %-24s (no plug-in information)\n", p.file.c_str());
            continue;
        }
        std::printf("  %-24s %s %s: %s (needs: %s)\n", p.file.c_str(), p.name.c_str(),
                    p.version.c_str(), p.description.c_str(),
                    p.services.empty() ? "nothing" : p.services.c_str());
    }
    return 0;
}

} // namespace

int PluginsCommand(const HostOptions& options) {
    if (!options.inspectDirectory.empty()) {
        return InspectCommand(options);
    }
    HostConsole console;
    // The listing states what the loader reported, so its texts are not printed twice.
    console.SetQuiet(true);
    HostSession session;
    std::string error;
    if (!StartHostSession(options, session, error)) {
        HostComplains(error);
        return 1;
    }
    LoadedList program;
    LoadedList application;
    std::vector<PluginReport> unloaded;
    std::vector<std::string> problems;
    {
        // Filled only for JSON; the end of the block undoes the redirection before the report is
        // printed.
        std::optional<StdoutToStderr> aside;
        if (options.json) {
            aside.emplace();
        }
        LoadPluginLists(session, console, program, application);
        problems = UnloadPluginLists(console, unloaded);
    }
    if (options.json) {
        std::printf("{\n  \"program\": %s,\n  \"application\": %s,\n  \"unload\": %s\n}\n",
                    JsonList(program).c_str(), JsonList(application).c_str(),
                    JsonReports(unloaded, "  ").c_str());
    } else {
        PrintTable("program plug-ins", program);
        PrintTable("application plug-ins", application);
    }
    // Pushes the report out before the complaints are made.
    std::fflush(stdout);
    for (const std::string& problem : problems) {
        HostComplains(problem);
    }
    // An application list without a path does not count against the result; a problem while
    // unloading does, even when every plug-in loaded.
    const bool good = program.AllLoaded() &&
                      (application.listPath.empty() || application.AllLoaded()) && problems.empty();
    return good ? 0 : 1;
}

} // namespace TAVRO::Host
