/*
 * Edits and copies a captions object, whose entries are held by value in a vector, so callers get
 * and give copies. Indexes are checked before use, and exceptions from copying an entry are turned
 * into false.
 */
#include "story/DataCaptionsImp.h"

#include "story/ObjectCopy.h"

#include <exception>

namespace TAVRO::APP::System {

bool CStoryImp::CDataCaptionsImp::GetEntry(uint32_t index, CaptionEntry* out) const {
    if (out == nullptr) {
        return false;
    }
    *out = CaptionEntry();
    // The output has been reset by now, so a bad index leaves an empty entry and not the caller's
    // old one.
    if (index >= entries_.size()) {
        return false;
    }
    try {
        *out = entries_[index];
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CStoryImp::CDataCaptionsImp::InsertEntry(uint32_t index, const CaptionEntry& entry) {
    // An index equal to the size is allowed and appends: with 3 entries, 3 adds at the end and 4
    // is refused. RemoveEntry already refuses 3.
    if (index > entries_.size()) {
        return false;
    }
    try {
        entries_.insert(entries_.begin() + index, entry);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CStoryImp::CDataCaptionsImp::RemoveEntry(uint32_t index) {
    if (index >= entries_.size()) {
        return false;
    }
    entries_.erase(entries_.begin() + index);
    return true;
}

bool CStoryImp::CDataCaptionsImp::ClearEntries() {
    entries_.clear();
    return true;
}

bool CStoryImp::CDataCaptionsImp::CopyFrom(IDataCaptions* other) {
    if (other == this) {
        return true;
    }
    CDataCaptionsImp* source = LibraryObject<CDataCaptionsImp>(other);
    if (source == nullptr || !SetName(source->GetName())) {
        return false;
    }
    valueA_ = source->valueA_;
    valueB_ = source->valueB_;
    rawWord_ = source->rawWord_;
    try {
        entries_ = source->entries_;
    } catch (const std::exception&) {
        return false;
    }
    return Extension().CopyFrom(&source->Extension());
}

void CStoryImp::CDataCaptionsImp::ResetToDefaults() {
    ResetObjectPart();
    valueA_ = 0.0;
    valueB_ = 0.0;
    rawWord_ = OpaqueWord{0, 0, 0, 0};
    entries_.clear();
}

} // namespace TAVRO::APP::System
