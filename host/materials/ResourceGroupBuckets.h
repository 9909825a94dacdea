#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace TAVRO::Host {

// Resource groups for the textures and materials a host makes in large numbers, a fresh group
// after every `groupSize` resources. OGRE takes a removed resource out of its group by walking
// the group's list of resources, so removing one of N resources of a single group costs N and
// emptying it costs N squared; in groups of at most `groupSize` a removal costs at most that.
// The groups are in OGRE's global pool, so their resources are found by name alone, as those
// of the default group are. A retired group whose resources are all gone is destroyed when its
// turn comes: each time a group fills, the two retired groups longest unexamined are looked at,
// which costs two lookups per resource made and keeps the empty groups from piling up.
class ResourceGroupBuckets {
public:
    // Groups named "<prefix><n>", n counting from 1.
    ResourceGroupBuckets(std::string prefix, std::size_t groupSize);

    // The group the next resource goes into, made in OGRE when it is not there yet; empty when
    // OGRE has no resource group manager or cannot make the group.
    std::string Current();

    // Notes that the texture or material `name` was made in the group Current gave.
    void Made(const std::string& name);

private:
    struct Group {
        std::string name;
        // The resources made in the group, some of them perhaps removed since.
        std::vector<std::string> resources;
    };
    // Destroys the oldest retired group when none of its resources is left, else puts it last.
    void LookAtOldestRetired();
    static bool AnyLeft(const Group& group);

    std::string prefix_;
    std::size_t groupSize_;
    std::size_t groupsNamed_ = 0;
    Group current_;
    std::deque<Group> retired_;
};

} // namespace TAVRO::Host
