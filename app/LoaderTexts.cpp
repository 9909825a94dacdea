#include "app/LoaderTexts.h"

#include <TAVRO/APP/AppPlugin.h>

namespace TAVRO::APP::LoaderTexts {

std::string MissingFile(const std::string& path) {
    return "\nTVXAPP程序: " + path + "文件不存在!";
}

std::string LoadFailed(const std::string& path, const std::string& errorText) {
    return "\nTVXAPP程序: " + path + "文件加载失败 " + errorText + "!";
}

std::string InvalidFormat(const std::string& path) {
    return "\nTVXAPP程序: " + path + "文件格式无效!";
}

// The loader presets the version to APP_SYSTEM_VERSION before asking, so both numbers are equal
// here unless the plug-in changed it before answering false.
std::string VersionQueryFailed(const std::string& path, int32_t pluginVersion) {
    return "\nTVXAPP程序: " + path + "文件版本<" + std::to_string(pluginVersion) + ">和系统版本<" +
           std::to_string(APP_SYSTEM_VERSION) + ">匹配时出错!";
}

std::string VersionMismatch(const std::string& path, int32_t pluginVersion) {
    return "\nTVXAPP程序: " + path + "文件版本<" + std::to_string(pluginVersion) + ">和系统版本<" +
           std::to_string(APP_SYSTEM_VERSION) + ">不匹配!";
}

std::string InitFailed(const std::string& path) {
    return "\nTVXAPP程序: " + path + "文件初始化失败!";
}

std::string UnloadRefused(const std::string& path) {
    return "\nTVXAPP程序: " + path + "文件卸载失败!";
}

// Differs from UnloadRefused only in its prefix: this one means the plug-in agreed to unload but
// freeing its module failed.
std::string FreeFailed(const std::string& path) {
    return "\nTVXAPP应用: " + path + "文件卸载失败!";
}

std::string ModuleFile(const std::string& path) {
    return "ZPL:: file=" + path;
}

const char* const kSearchDirectoryFailed = "ZPL:: CTVXAppManagerImp set dll dir fail";

std::string LineTooLong(const std::string& listPath, int line) {
    return "ZPL:: " + listPath + " line " + std::to_string(line) +
           " is longer than a path can be; it names no module";
}

std::string ListTooLong(const std::string& listPath, const std::string& why) {
    return "ZPL:: " + listPath + " is not read to its end: " + why;
}

std::string AlreadyListed(const std::string& path, int firstLine) {
    return "ZPL:: " + path + " is already listed (line " + std::to_string(firstLine) +
           "); loaded once";
}

std::string ListenerLeftBehind(const std::string& path, const std::string& id,
                               const std::string& name) {
    return "ZPL:: " + path + " is freed with its listener " + id + " \"" + name +
           "\" still registered; the listener is unregistered";
}

std::string AllLoadedThrew(const std::string& path, const std::string& what) {
    return "ZPL:: " + path + " threw at APPMSG_ALLLOADED: " + what;
}

std::string PluginThrew(const std::string& path, const char* code, const std::string& what) {
    return "ZPL:: " + path + " threw at " + code + ": " + what;
}

} // namespace TAVRO::APP::LoaderTexts
