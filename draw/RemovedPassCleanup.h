#pragma once

#include <cstddef>

namespace TAVRO::APP::System {

// OGRE does not delete the passes of a removed material at once: it keeps them, and the passes
// made since, in two global sets until the next frame clears the render queues. A host that makes
// and removes elements by the thousand without rendering would see those sets, and the memory of
// the dead passes, grow without bound, and every removal get slower with them. After every
// `interval` removed materials this does the same step a frame starts with, clearing the render
// queues of every scene manager (the dead passes leave the queues before they are deleted), unless
// OGRE is rendering just then, when it waits for the next removal.
class RemovedPassCleanup {
public:
    explicit RemovedPassCleanup(std::size_t interval) : interval_(interval == 0 ? 1 : interval) {}

    // Notes one removed material and cleans up when the interval is reached.
    void MaterialRemoved();

private:
    std::size_t interval_;
    std::size_t removed_ = 0;
};

} // namespace TAVRO::APP::System
