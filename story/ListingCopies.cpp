// The deep copies of the four listing objects, all made by the one shared CopyListingFrom.
#include "story/DataCameraPathImp.h"
#include "story/DataCaptionsStreamImp.h"
#include "story/DataChannelImp.h"
#include "story/DataStoryImp.h"
#include "story/ObjectCopy.h"

namespace TAVRO::APP::System {

bool CStoryImp::CDataStoryImp::CopyFrom(IDataStory* other) {
    return CopyListingFrom(*this, other);
}

bool CStoryImp::CDataChannelImp::CopyFrom(IDataChannel* other) {
    return CopyListingFrom(*this, other);
}

bool CStoryImp::CDataCaptionsStreamImp::CopyFrom(IDataCaptionsStream* other) {
    return CopyListingFrom(*this, other);
}

bool CStoryImp::CDataCameraPathImp::CopyFrom(IDataCameraPath* other) {
    return CopyListingFrom(*this, other);
}

} // namespace TAVRO::APP::System
