/*
 * Holds the state that the bridge and the bindings share: the service table, the thread that set
 * it, the plug-in directory and the plug-in now running.
 */
#include "bridge/BridgeContext.h"

#include <TAVRO/APP/IError.h>

#include <thread>

namespace TAVRO::Python {
namespace {

APP::AppSystemTable gTable{};
std::thread::id gHostThread;
PluginDirectory* gDirectory = nullptr;

} // namespace

const PluginIdentity* Detail::gCurrentPlugin = nullptr;

const APP::AppSystemTable& Table() {
    return gTable;
}

void SetTable(const APP::AppSystemTable& table) {
    gTable = table;
    gHostThread = std::this_thread::get_id();
}

bool OnHostThread() {
    return std::this_thread::get_id() == gHostThread;
}

PluginDirectory* Directory() {
    return gDirectory;
}

void SetDirectory(PluginDirectory* directory) {
    gDirectory = directory;
}

void ReportProblemAs(const std::string& name, const std::string& text) {
    if (gTable.pError == nullptr) {
        return;
    }
    // The whole text is read and set again with the new line at its end: "a: x" followed by y from
    // b becomes "a: x\nb: y".
    std::string all;
    gTable.pError->GetError(all, nullptr);
    const std::string line = name + ": " + text;
    gTable.pError->SetError(all.empty() ? line : all + "\n" + line, nullptr, false);
}

} // namespace TAVRO::Python
