#pragma once

#include "services/SingleInstance.h"
#include "story/CameraPathSampleImp.h"
#include "story/DataCameraPathImp.h"
#include "story/DataCameraPathPointImp.h"
#include "story/DataCaptionsImp.h"
#include "story/DataCaptionsStreamImp.h"
#include "story/DataChannelImp.h"
#include "story/DataStoryBookImp.h"
#include "story/DataStoryImp.h"
#include "story/DataTimeWindowImp.h"
#include "story/StoryImp.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {

// The suites share the one store of the process. Each test starts from a store whose book,
// paths, streams and samples are empty (objects that nothing lists may remain from earlier
// tests), so tests assert on the objects they made, never on total counts.
class StoreTest : public testing::Test {
protected:
    using CStoryImp = TAVRO::APP::System::CStoryImp;
    using IStory = TAVRO::APP::System::IStory;
    using IObject = TAVRO::APP::System::IObject;

    void SetUp() override { ASSERT_TRUE(store->DeleteAll()); }
    void TearDown() override { store->DeleteAll(); }

    bool PointIndexed(const GUID& id) const { return store->PointIndex().Contains(id); }
    bool PathIndexed(const GUID& id) const { return store->PathIndex().Contains(id); }
    bool StreamIndexed(const GUID& id) const { return store->StreamIndex().Contains(id); }
    bool CaptionsIndexed(const GUID& id) const { return store->CaptionsIndex().Contains(id); }
    bool StoryIndexed(const GUID& id) const { return store->StoryIndex().Contains(id); }
    bool ChannelIndexed(const GUID& id) const { return store->ChannelIndex().Contains(id); }
    bool WindowIndexed(const GUID& id) const { return store->WindowIndex().Contains(id); }

    CStoryImp* store = TAVRO::APP::SingleInstance<CStoryImp>::Get();
};

} // namespace TAVRO::Test
