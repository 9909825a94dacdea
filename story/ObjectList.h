#pragma once

#include "story/StoreOps.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace TAVRO::APP::System {

// The list behaviour shared by books, stories, channels, camera paths and captions streams: an
// ordered list of non-owning element references whose removal deletes the element through the
// store (StoreOps<Element>).
template <class Element> class ObjectList {
public:
    // `*out` = the element at `index`, true; false with `*out` null past the end.
    bool Get(uint32_t index, Element** out) const {
        if (out == nullptr) {
            return false;
        }
        *out = nullptr;
        if (index >= elements_.size()) {
            return false;
        }
        *out = elements_[index];
        return true;
    }

    int Count() const { return static_cast<int>(elements_.size()); }
    size_t Size() const { return elements_.size(); }
    Element* operator[](size_t index) const { return elements_[index]; }
    const std::vector<Element*>& Elements() const { return elements_; }

    // Lists `element` before `index` (the count appends). False for null or `index` > count.
    bool Insert(uint32_t index, Element* element) {
        if (element == nullptr || index > elements_.size()) {
            return false;
        }
        try {
            elements_.insert(elements_.begin() + index, element);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // Makes room for `count` elements in all, so that appending that many allocates once. Only
    // a hint: false, nothing changed, when the memory cannot be had.
    bool Reserve(size_t count) {
        try {
            elements_.reserve(count);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    bool Append(Element* element) {
        return Insert(static_cast<uint32_t>(elements_.size()), element);
    }

    // Unlists the element at `index` and then deletes it; the deletion's result is the result.
    bool Remove(uint32_t index) {
        if (index >= elements_.size()) {
            return false;
        }
        Element* element = elements_[index];
        elements_.erase(elements_.begin() + index);
        return StoreOps<Element>::Delete(element);
    }

    // Empties the list, then deletes its former elements in order. At the first failed deletion
    // it stops with false; the rest stay in the store, unlisted.
    bool RemoveAll() {
        std::vector<Element*> taken;
        taken.swap(elements_);
        for (Element* element : taken) {
            if (!StoreOps<Element>::Delete(element)) {
                return false;
            }
        }
        return true;
    }

    // Empties the list without deleting anything.
    bool DetachAll() {
        elements_.clear();
        return true;
    }

private:
    std::vector<Element*> elements_;
};

} // namespace TAVRO::APP::System
