/*
 * Turns a plug-in list file and the loader's message texts into a verdict for each module.
 * ReadPluginList builds the entries with their paths; ClassifyLoadOutcomes then looks for each
 * path in the reports and puts what follows it into plain words. Text alone links the two: the
 * path joined here must equal, character for character, the one in the loader's message, or the
 * module counts as loaded.
 */
#include "host/program/ListedPlugins.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>

namespace TAVRO::Host {
namespace {

// Text made only of blanks gives "", so ReadPluginList skips such a line as empty.
std::string Trimmed(const std::string& text) {
    const char* const blanks = " \t\r\n\v\f";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The loader's texts: "\nTVXAPP程序: <path>文件<what>". What follows "文件" tells the failure.
const char* const kTextStart = "TVXAPP程序: ";
const char* const kAfterPath = "文件";

struct FailureText {
    const char* marker;
    const char* meaning;
};

// Tried in this order; the first marker found anywhere in the text after the path decides.
const FailureText kFailures[] = {
    {"不存在!", "missing: there is no such file"},
    {"格式无效!", "not a plug-in: it has no TAVROAPPEntryPoint"},
    {"匹配时出错!", "refused the version question (APPMSG_VERSION answered false)"},
    {"不匹配!", "built for another interface version"},
    {"初始化失败!", "refused to start (APPMSG_INIT or APPMSG_SETSYSTEM answered false)"},
};

const char* const kLoadFailed = "加载失败 ";

// The plain-words problem that `report` states about `path`, or "" when it says nothing of it.
std::string ProblemIn(const std::string& report, const std::string& path) {
    // The word after the path belongs to the search, so "/p/a.so" is not found in a report about
    // "/p/a.so.1".
    const std::string head = std::string(kTextStart) + path + kAfterPath;
    const std::string::size_type at = report.find(head);
    if (at == std::string::npos) {
        return "";
    }
    const std::string rest = report.substr(at + head.size());
    // Handled before the table because the reason that follows is free text, which could itself
    // contain a marker. It is passed on without its closing "!".
    if (rest.compare(0, std::char_traits<char>::length(kLoadFailed), kLoadFailed) == 0) {
        std::string reason = rest.substr(std::char_traits<char>::length(kLoadFailed));
        if (!reason.empty() && reason.back() == '!') {
            reason.pop_back();
        }
        reason = Trimmed(reason);
        return reason.empty() ? "could not be loaded" : "could not be loaded: " + reason;
    }
    for (const FailureText& failure : kFailures) {
        if (rest.find(failure.marker) != std::string::npos) {
            std::string meaning = failure.meaning;
            // Without a "<", `open` is npos and the second search finds nothing either. With "<3>"
            // in the text, the meaning gains "(3; this library is N)", N being APP_SYSTEM_VERSION.
            const std::string::size_type open = rest.find('<');
            const std::string::size_type close = rest.find('>', open);
            if (std::string(failure.marker) == "不匹配!" && open != std::string::npos &&
                close != std::string::npos) {
                meaning += " (" + rest.substr(open + 1, close - open - 1) + "; this library is " +
                           std::to_string(APP::APP_SYSTEM_VERSION) + ")";
            }
            return meaning;
        }
    }
    return "";
}

} // namespace

// Appends to `plugins` without clearing it, and leaves it untouched when the list cannot be
// opened.
bool ReadPluginList(const std::string& listPath, const std::string& moduleDirectory,
                    std::vector<ListedPlugin>& plugins) {
    Platform::LineReader reader;
    if (!reader.Open(listPath)) {
        return false;
    }
    std::string line;
    while (reader.ReadLine(line)) {
        const std::string name = Trimmed(line);
        if (name.empty() || name.compare(0, 2, "//") == 0) {
            continue;
        }
        ListedPlugin plugin;
        plugin.name = name;
        plugin.path = Platform::JoinPath(moduleDirectory, name);
        plugins.push_back(plugin);
    }
    return true;
}

void ClassifyLoadOutcomes(const std::vector<std::string>& reports,
                          std::vector<ListedPlugin>& plugins) {
    for (ListedPlugin& plugin : plugins) {
        // Both fields are reset, so a repeated call starts afresh. The first report that states a
        // problem settles the verdict.
        plugin.loaded = true;
        plugin.problem.clear();
        for (const std::string& report : reports) {
            const std::string problem = ProblemIn(report, plugin.path);
            if (!problem.empty()) {
                plugin.loaded = false;
                plugin.problem = problem;
                break;
            }
        }
    }
}

} // namespace TAVRO::Host
