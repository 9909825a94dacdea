#pragma once

// What the `tavro` module's bindings need from the bridge: the service table, the Python plug-in
// whose code runs at the moment (it owns the listeners and resources made now), and the bridge's
// own operations on its plug-ins.

#include <TAVRO/APP/AppSystemTable.h>

#include <string>
#include <vector>

namespace TAVRO::Python {

// One Python plug-in as the bindings see it.
class PluginIdentity {
public:
    virtual ~PluginIdentity() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::string& File() const = 0;
};

// The bridge's operations that Python reaches through tavro.plugins.
class PluginDirectory {
public:
    virtual ~PluginDirectory() = default;
    // The file names of the Python plug-ins loaded now, in list order.
    virtual std::vector<std::string> LoadedNames() const = 0;
    // Unloads the plug-in listed as `name` and loads it again from its file. Throws
    // std::runtime_error with the reason when it cannot.
    virtual void Reload(const std::string& name) = 0;
};

// True on the thread that handed the bridge its table (the host's): the services serve that
// thread only.
bool OnHostThread();

// The service table copied when the bridge received it; all null before.
const APP::AppSystemTable& Table();
void SetTable(const APP::AppSystemTable& table);

namespace Detail {
extern const PluginIdentity* gCurrentPlugin;
} // namespace Detail

// The plug-in whose code runs now, or null (code of the bridge itself).
inline const PluginIdentity* CurrentPlugin() {
    return Detail::gCurrentPlugin;
}

// Makes `plugin` the current plug-in for its lifetime. Inline: every bus delivery to a Python
// listener makes one.
class CurrentPluginScope {
public:
    explicit CurrentPluginScope(const PluginIdentity* plugin) : previous_(Detail::gCurrentPlugin) {
        Detail::gCurrentPlugin = plugin;
    }
    ~CurrentPluginScope() { Detail::gCurrentPlugin = previous_; }
    CurrentPluginScope(const CurrentPluginScope&) = delete;
    CurrentPluginScope& operator=(const CurrentPluginScope&) = delete;

private:
    const PluginIdentity* previous_;
};

PluginDirectory* Directory();
void SetDirectory(PluginDirectory* directory);

// Adds "<name>: <text>" as one more line of the shared error object, as the C++ helper's
// ReportProblem does.
void ReportProblemAs(const std::string& name, const std::string& text);

} // namespace TAVRO::Python
