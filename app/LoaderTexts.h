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

} // namespace TAVRO::APP::LoaderTexts
