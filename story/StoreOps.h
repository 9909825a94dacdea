#pragma once

#include <TAVRO/APP/IStory.h>

namespace TAVRO::APP::System {

// How the lists inside story objects reach the story store for the kind of element they hold:
// Create makes a new indexed element (null on failure), Delete deletes one the way its parent's
// Remove operations do (stories and channels with cascade). Each kind is specialised below.
template <class Element> struct StoreOps;

template <> struct StoreOps<IStory::IDataStory> {
    static IStory::IDataStory* Create();
    static bool Delete(IStory::IDataStory* story);
};
template <> struct StoreOps<IStory::IDataChannel> {
    static IStory::IDataChannel* Create();
    static bool Delete(IStory::IDataChannel* channel);
};
template <> struct StoreOps<IStory::IDataTimeWindow> {
    static IStory::IDataTimeWindow* Create();
    static bool Delete(IStory::IDataTimeWindow* window);
};
template <> struct StoreOps<IStory::IDataCaptions> {
    static IStory::IDataCaptions* Create();
    static bool Delete(IStory::IDataCaptions* captions);
};
template <> struct StoreOps<IStory::IDataCameraPathPoint> {
    static IStory::IDataCameraPathPoint* Create();
    static bool Delete(IStory::IDataCameraPathPoint* point);
};

} // namespace TAVRO::APP::System
