#pragma once

#include "services/SingleInstance.h"
#include "story/StoreOps.h"
#include "story/StoryImp.h"

#include <cstddef>

namespace TAVRO::APP::System {

// `other` as the library's own implementation `Imp`, or null for null, for an object of any other
// implementation and for one the store destroyed: a copy reads the source's fields directly,
// which only works for a live object of ours. `other` is not read to find out.
template <class Imp, class Interface> Imp* LibraryObject(Interface* other) {
    if (other == nullptr) {
        return nullptr;
    }
    Imp* mine = SingleInstance<CStoryImp>::Get()->LiveObject<Imp>(other);
    if (mine == nullptr || static_cast<Interface*>(mine) != other) {
        return nullptr;
    }
    return mine;
}

// The deep copy shared by stories, channels, camera paths and captions streams: `self` becomes
// a copy of `other` with new children made through the store. `Imp` provides List(), the type
// Element of its list and CopyOwnFieldsFrom (the fields beyond name, list and extension).
//
// A copy onto itself returns true and changes nothing (emptying the list first would lose the very
// children about to be copied); null and objects of other implementations return false.
template <class Imp, class Interface> bool CopyListingFrom(Imp& self, Interface* other) {
    if (other == nullptr) {
        return false;
    }
    if (other == static_cast<Interface*>(&self)) {
        return true;
    }
    Imp* source = LibraryObject<Imp>(other);
    if (source == nullptr) {
        return false;
    }
    if (!self.List().RemoveAll()) {
        return false;
    }
    using Element = typename Imp::Element;
    const auto& theirs = source->List();
    // By index: a child's copy runs store operations, so no iterator is held across it.
    for (size_t i = 0; i < theirs.Size(); ++i) {
        Element* made = StoreOps<Element>::Create();
        if (made == nullptr) {
            return false;
        }
        // A child whose copy fails stays in the store, unlisted, and the copy goes on.
        if (made->CopyFrom(theirs[i]) && !self.List().Append(made)) {
            return false;
        }
    }
    if (!self.SetName(source->GetName())) {
        return false;
    }
    self.CopyOwnFieldsFrom(*source);
    return self.GetExtention()->CopyFrom(source->GetExtention());
}

} // namespace TAVRO::APP::System
