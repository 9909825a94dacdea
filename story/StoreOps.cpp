/*
 * Forwards creation and deletion of five kinds of story element to the single CStoryImp, handing
 * back its pointer or its success flag unchanged.
 */
#include "story/StoreOps.h"

#include "services/SingleInstance.h"
#include "story/StoryImp.h"

namespace TAVRO::APP::System {
namespace {
CStoryImp* Store() {
    // Fetched anew on each call, so no pointer to the store is kept here.
    return SingleInstance<CStoryImp>::Get();
}
} // namespace

IStory::IDataStory* StoreOps<IStory::IDataStory>::Create() {
    return Store()->CreateStory();
}
bool StoreOps<IStory::IDataStory>::Delete(IStory::IDataStory* story) {
    // With cascade true the story's channels are removed first; should that fail, the answer is
    // false and the story is not destroyed.
    return Store()->DeleteStory(story, true);
}

IStory::IDataChannel* StoreOps<IStory::IDataChannel>::Create() {
    return Store()->CreateChannel();
}
bool StoreOps<IStory::IDataChannel>::Delete(IStory::IDataChannel* channel) {
    return Store()->DeleteChannel(channel, true);
}

IStory::IDataTimeWindow* StoreOps<IStory::IDataTimeWindow>::Create() {
    return Store()->CreateTimeWindow();
}
bool StoreOps<IStory::IDataTimeWindow>::Delete(IStory::IDataTimeWindow* window) {
    return Store()->DeleteTimeWindow(window);
}

IStory::IDataCaptions* StoreOps<IStory::IDataCaptions>::Create() {
    return Store()->CreateCaptions();
}
bool StoreOps<IStory::IDataCaptions>::Delete(IStory::IDataCaptions* captions) {
    // The store ignores this flag, since captions have no children to cascade to.
    return Store()->DeleteCaptions(captions, true);
}

IStory::IDataCameraPathPoint* StoreOps<IStory::IDataCameraPathPoint>::Create() {
    return Store()->CreateCameraPathPoint();
}
bool StoreOps<IStory::IDataCameraPathPoint>::Delete(IStory::IDataCameraPathPoint* point) {
    return Store()->DeleteCameraPathPoint(point, true);
}

} // namespace TAVRO::APP::System
