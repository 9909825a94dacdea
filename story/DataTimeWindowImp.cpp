/*
 * Copies and resets a time window; a copy keeps the window's own id, while a reset replaces it
 * with the null id.
 */
#include "story/DataTimeWindowImp.h"

#include "story/ObjectCopy.h"

#include <algorithm>
#include <iterator>

namespace TAVRO::APP::System {

bool CStoryImp::CDataTimeWindowImp::CopyFrom(IDataTimeWindow* other) {
    if (other == this) {
        return true;
    }
    CDataTimeWindowImp* source = LibraryObject<CDataTimeWindowImp>(other);
    // SetName can fail, so it runs before any other field changes and a refusal leaves the window
    // as it was.
    if (source == nullptr || !SetName(source->GetName())) {
        return false;
    }
    target_ = source->target_;
    std::copy(std::begin(source->values_), std::end(source->values_), std::begin(values_));
    return Extension().CopyFrom(&source->Extension());
}

void CStoryImp::CDataTimeWindowImp::ResetToDefaults() {
    ResetObjectPart();
    target_ = TAVRO::Platform::kNullGuid;
    std::fill(std::begin(values_), std::end(values_), 0.0);
}

} // namespace TAVRO::APP::System
