#pragma once

#include <cstdint>

// The two questions the SDK host asks the sample plug-in through SendPluginMessage.
namespace SdkSample {

// data points to an AppSystemTable that the plug-in fills with the table it was given; the
// answer is true when it was given one.
inline constexpr int32_t kAskTable = 1000;
// data is null; the answer is true when the plug-in was told that loading is complete.
inline constexpr int32_t kAskAllLoaded = 1001;

inline constexpr const char* kPluginFile = "sdk_sample_plugin.so";

} // namespace SdkSample
