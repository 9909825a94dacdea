#pragma once

#include <TAVRO/APP/IStory.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <string>
#include <vector>

namespace TAVRO::Host {

using StoryService = APP::System::IStory;

// What `appsys-host stories` shows of one story of the book.
struct StoryListing {
    GUID id = Platform::kNullGuid;
    std::string name;
    // The camera path's length in seconds, as a flythrough samples it (0 without a camera
    // channel or keys).
    double duration = 0.0;
    // The points of the camera paths that the camera channel's time windows place.
    int cameraPoints = 0;
    bool hasCameraChannel = false;
};

// Why the story `key` names cannot be flown or stepped along, for a story without a camera
// channel: what it lacks and how a plug-in gives a story camera keys.
std::string NoCameraChannelReason(const std::string& key);

// How a story gets the camera keys a flythrough follows, for the messages that say a story has
// none.
extern const char* const kHowStoriesGetCameraKeys;

// Every story of the book, in book order.
std::vector<StoryListing> ListStories(StoryService& store);

// "{id} "name"" for each story, joined by ", "; "none" for an empty book.
std::string DescribeStories(const std::vector<StoryListing>& stories);

// The story that `key` names: its id in registry form ({XXXXXXXX-...}) or else its name, exactly.
// Null, with the reason in `error`, when no story has that id or name (the reason lists the
// stories there are) or when several stories share the name (it lists those).
StoryService::IDataStory* FindStory(StoryService& store, const std::string& key,
                                    std::string& error);

} // namespace TAVRO::Host
