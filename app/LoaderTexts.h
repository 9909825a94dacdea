#pragma once

#include <cstdint>
#include <string>

// The texts of the plug-in loader. Paths and error texts are inserted as plain text, never used
// as a format.
namespace TAVRO::APP::LoaderTexts {

// Shown in a message box.
std::string MissingFile(const std::string& path);
std::string LoadFailed(const std::string& path, const std::string& errorText);

// Written to the debug channel.
std::string InvalidFormat(const std::string& path);
std::string VersionQueryFailed(const std::string& path, int32_t pluginVersion);
std::string VersionMismatch(const std::string& path, int32_t pluginVersion);
std::string InitFailed(const std::string& path);
std::string UnloadRefused(const std::string& path);
std::string FreeFailed(const std::string& path);
std::string ModuleFile(const std::string& path);
extern const char* const kSearchDirectoryFailed;
std::string LineTooLong(const std::string& listPath, int line);
std::string AlreadyListed(const std::string& path, int firstLine);
// A list read only up to the reader's limits; `why` says which.
std::string ListTooLong(const std::string& listPath, const std::string& why);
std::string ListenerLeftBehind(const std::string& path, const std::string& id,
                               const std::string& name);
std::string AllLoadedThrew(const std::string& path, const std::string& what);
std::string PluginThrew(const std::string& path, const char* code, const std::string& what);

} // namespace TAVRO::APP::LoaderTexts
