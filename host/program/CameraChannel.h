#pragma once

#include <TAVRO/APP/IStory.h>

namespace TAVRO::Host {

// The first channel of `story` whose kind is APP::System::kCameraChannelKind, or null (also for a
// null story).
APP::System::IStory::IDataChannel* CameraChannelOf(APP::System::IStory::IDataStory* story);

} // namespace TAVRO::Host
