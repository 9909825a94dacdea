/*
 * Copies a camera path point and puts one back to its starting values, in both cases together with
 * its object part.
 */
#include "story/DataCameraPathPointImp.h"

#include "story/ObjectCopy.h"

namespace TAVRO::APP::System {

bool CStoryImp::CDataCameraPathPointImp::CopyFrom(IDataCameraPathPoint* other) {
    if (other == this) {
        return true;
    }
    CDataCameraPathPointImp* source = LibraryObject<CDataCameraPathPointImp>(other);
    // The name goes first, so a refusal leaves time and camera unchanged.
    if (source == nullptr || !SetName(source->GetName())) {
        return false;
    }
    time_ = source->time_;
    camera_ = source->camera_;
    return Extension().CopyFrom(&source->Extension());
}

void CStoryImp::CDataCameraPathPointImp::ResetToDefaults() {
    ResetObjectPart();
    time_ = 0.0;
    camera_ = CameraState();
}

} // namespace TAVRO::APP::System
