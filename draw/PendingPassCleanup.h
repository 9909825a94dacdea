#pragma once

#include <cstddef>

namespace TAVRO::APP::System {

// OGRE does not delete the passes of a removed material at once, nor hash a new pass: it keeps
// both kinds in two global sets until the next frame clears the render queues. A host that makes
// and removes elements by the thousand without rendering would see those sets, and the memory of
// the dead passes, grow without bound, and every material made or removed get slower with them.
// After every `interval` materials made or removed this does the step a frame starts with,
// clearing the render queues of every scene manager (the pending passes leave the queues before
// they are deleted or rehashed), unless OGRE is rendering just then, when it waits for the next
// material.
class PendingPassCleanup {
public:
    explicit PendingPassCleanup(std::size_t interval) : interval_(interval == 0 ? 1 : interval) {}

    // Notes one material made or removed and cleans up when the interval is reached.
    void MaterialChanged();

private:
    std::size_t interval_;
    std::size_t changed_ = 0;
};

} // namespace TAVRO::APP::System
