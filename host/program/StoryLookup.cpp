/*
 * Finds stories in the story service and describes them for listings and error messages. StoriesOf
 * collects the book's stories for both ListStories and FindStory; ListStories adds the length and
 * point count of the camera channel, and FindStory uses that listing to tell the user what could
 * have been chosen. The story pointers handed out still belong to the store, which must stay alive
 * while they are used.
 */
#include "host/program/StoryLookup.h"

#include "host/program/CameraChannel.h"

namespace TAVRO::Host {
namespace {

using StoryService = APP::System::IStory;

// Follows each time window's target id to an object and counts its points if it is a camera path;
// other targets add nothing. A path of 5 points placed by two windows counts as 10.
int CameraPointsOf(StoryService& store, StoryService::IDataChannel& channel) {
    int points = 0;
    for (int i = 0; i < channel.GetTimeWindowCount(); ++i) {
        StoryService::IDataTimeWindow* window = nullptr;
        APP::System::IObject* target = nullptr;
        if (channel.GetTimeWindow(static_cast<uint32_t>(i), &window) && window != nullptr &&
            store.FindObject(window->GetTargetID(), &target)) {
            if (StoryService::IDataCameraPath* path = APP::System::AsCameraPath(target)) {
                points += path->GetPointCount();
            }
        }
    }
    return points;
}

// Measures the channel by building a temporary path sample, which is deleted before returning. A
// sample that cannot be created or built gives 0.
double DurationOf(StoryService& store, StoryService::IDataChannel& channel) {
    StoryService::ICameraPathSample* sample = store.CreateCameraPathSample("");
    if (sample == nullptr) {
        return 0.0;
    }
    const double duration = sample->Build(&channel) ? sample->GetDuration() : 0.0;
    store.DeleteCameraPathSample(sample);
    return duration;
}

std::vector<StoryService::IDataStory*> StoriesOf(StoryService& store) {
    std::vector<StoryService::IDataStory*> stories;
    StoryService::IDataStoryBook* book = store.GetStoryBook();
    for (int i = 0; book != nullptr && i < book->GetStoryCount(); ++i) {
        StoryService::IDataStory* story = nullptr;
        if (book->GetStory(static_cast<uint32_t>(i), &story) && story != nullptr) {
            stories.push_back(story);
        }
    }
    return stories;
}

std::string Describe(StoryService::IDataStory& story) {
    return Platform::GuidToString(story.GetID()) + " \"" + story.GetName() + "\"";
}

} // namespace

const char* const kHowStoriesGetCameraKeys =
    "a plug-in gives a story its camera keys through IStory: a camera path of timed camera "
    "points, placed by a time window of the story's channel of kind kCameraChannelKind (as the "
    "flythrough sample builds its tour; in Python tavro.story.create_story makes a story with "
    "them)";

std::string NoCameraChannelReason(const std::string& key) {
    return "the story " + key +
           " has no camera channel, so no camera path to follow: " + kHowStoriesGetCameraKeys;
}

std::vector<StoryListing> ListStories(StoryService& store) {
    std::vector<StoryListing> listings;
    for (StoryService::IDataStory* story : StoriesOf(store)) {
        StoryListing listing;
        listing.id = story->GetID();
        listing.name = story->GetName();
        // Stories without a camera channel stay in the list, with the camera fields at their
        // defaults.
        if (StoryService::IDataChannel* channel = CameraChannelOf(story)) {
            listing.hasCameraChannel = true;
            listing.duration = DurationOf(store, *channel);
            listing.cameraPoints = CameraPointsOf(store, *channel);
        }
        listings.push_back(listing);
    }
    return listings;
}

std::string DescribeStories(const std::vector<StoryListing>& stories) {
    std::string text;
    for (const StoryListing& story : stories) {
        text += (text.empty() ? "" : ", ") + Platform::GuidToString(story.id) + " \"" + story.name +
                "\"";
    }
    return text.empty() ? "none" : text;
}

// Tries the key as an id first, then as an exact name, so a name that reads like an id is still
// found when no story has that id. Null is returned, with the reason in `error`, for no match or
// several: two stories named Tour give an error listing both ids.
StoryService::IDataStory* FindStory(StoryService& store, const std::string& key,
                                    std::string& error) {
    GUID id{};
    if (Platform::GuidFromString(key, id)) {
        APP::System::IObject* object = nullptr;
        if (store.FindObject(id, &object)) {
            // The id may belong to an object that is not a story; the search then goes on by name.
            if (StoryService::IDataStory* story = APP::System::AsStory(object)) {
                return story;
            }
        }
    }
    std::vector<StoryService::IDataStory*> named;
    for (StoryService::IDataStory* story : StoriesOf(store)) {
        if (story->GetName() == key) {
            named.push_back(story);
        }
    }
    if (named.size() == 1) {
        return named.front();
    }
    if (named.empty()) {
        error = "there is no story " + key +
                " (the project's stories: " + DescribeStories(ListStories(store)) + ")";
    } else {
        std::string which;
        for (StoryService::IDataStory* story : named) {
            which += (which.empty() ? "" : ", ") + Describe(*story);
        }
        error = "several stories are named \"" + key + "\", give the id of one: " + which;
    }
    return nullptr;
}

} // namespace TAVRO::Host
