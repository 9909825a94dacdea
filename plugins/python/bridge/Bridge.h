#pragma once

#include "bridge/BridgeContext.h"
#include "bridge/ScriptPlugin.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Channels.h>

#include <memory>
#include <string>
#include <vector>

namespace TAVRO::Python {

// The bridge module's one plug-in towards the manager: it starts the interpreter, loads the
// Python plug-ins its TAVRO.PY lists and passes every message of its own life on to each of
// them. Each Python plug-in gets a record of its own in the load report (list: the TAVRO.PY,
// its line, its state, the reason or traceback in the detail).
class Bridge final : public PluginDirectory {
public:
    static Bridge& Instance();

    // `directory`: where the manager loaded the bridge module from; its TAVRO.PY is read there.
    bool Init(const std::string& directory);
    bool TakeSystem(const APP::AppSystemTable* table);
    void AllLoaded();
    // Throws std::runtime_error with the tracebacks when a plug-in raised.
    bool HostRun(bool projectLoaded);
    bool PluginMessage(APP::AppPluginMessage& message);
    bool Unload();

    // Why the last answer to `code` was false, or null.
    const char* LastFailure(int32_t code) const;
    // Forgets the last failure: a new message came.
    void NewMessage() { failure_.clear(); }

    std::vector<std::string> LoadedNames() const override;
    void Reload(const std::string& name) override;

private:
    Bridge() = default;
    bool LoadOne(const ScriptLine& line);
    void Report(const ScriptLine& line, Platform::PluginState state, const std::string& detail);

    std::vector<std::unique_ptr<ScriptPlugin>> plugins_;
    std::string directory_;
    std::string listPath_;
    Platform::PluginListKind kind_ = Platform::PluginListKind::Program;
    bool live_ = false;
    bool ready_ = false; // the table came and the list was read
    // A host that lists the module twice (in both lists) loads it once: the plug-ins go at the
    // last unload.
    int listings_ = 0;
    int32_t failureCode_ = 0;
    std::string failure_;
};

} // namespace TAVRO::Python
