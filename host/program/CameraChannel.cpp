/*
 * Walks a story's channels in index order and returns the first of the camera kind, passing over
 * indexes where GetChannel fails or gives null.
 */
#include "host/program/CameraChannel.h"

#include <cstdint>

namespace TAVRO::Host {

APP::System::IStory::IDataChannel* CameraChannelOf(APP::System::IStory::IDataStory* story) {
    for (int i = 0; story != nullptr && i < story->GetChannelCount(); ++i) {
        APP::System::IStory::IDataChannel* channel = nullptr;
        if (story->GetChannel(static_cast<uint32_t>(i), &channel) && channel != nullptr &&
            channel->GetKind() == APP::System::kCameraChannelKind) {
            return channel;
        }
    }
    return nullptr;
}

} // namespace TAVRO::Host
