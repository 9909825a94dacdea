/*
 * Checks how a camera path sample flattens the time windows of a camera channel into a list of
 * camera keys, and how it asks the host for a camera between them. Each window names a path by id,
 * and each point of that path becomes a key at window start plus point time. The fixture keeps one
 * sample and one channel from the store; a test adds paths and windows, calls Build, then reads
 * the keys or samples. The interpolation itself belongs to the host, here a mock, so the tests
 * check only what is handed over and what is done with the reply.
 */
#include "StoreFixture.h"

#include "support/WithMockHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CameraKey;
using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::kCameraChannelKind;
using testing::_;
using testing::DoAll;
using testing::Return;

// Joins the object store of StoreTest with a mock host bound through the services, so the sample
// under test finds this mock when it needs a host.
class CameraPathSampling
    : public TAVRO::Test::WithMockHost<TAVRO::Test::StoreTest, TAVRO::Test::BindThroughServices> {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use the store.
        WithMockHost::SetUp();
        sample = store->CreateCameraPathSample("");
        ASSERT_NE(sample, nullptr);
        channel = store->CreateChannel();
        // Build refuses a channel of another kind, so the shared channel is made a camera channel
        // up front.
        channel->SetKind(kCameraChannelKind);
    }

    // A path with points at the given times; point i stands at x = 100 * i + time.
    IStory::IDataCameraPath* MakePath(const std::vector<double>& times) {
        IStory::IDataCameraPath* path = store->CreateCameraPath();
        for (size_t i = 0; i < times.size(); ++i) {
            IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
            point->SetTime(times[i]);
            CameraState camera;
            // With times {0, 5}, point 1 stands at x = 100 * 1 + 5 = 105. The index term keeps
            // points apart even when their times are equal.
            camera.Position = {100.0 * i + times[i], 0, 0};
            point->SetCamera(camera);
            point->SetName("point");
            path->InsertPoint(static_cast<uint32_t>(i), point);
        }
        return path;
    }

    // The target may be any id, also one that names no path; the failure tests depend on that.
    void AddWindow(const GUID& target, double start) {
        IStory::IDataTimeWindow* window = store->CreateTimeWindow();
        window->SetTargetID(target);
        window->SetStartTime(start);
        // Inserting at the current count appends, so windows are listed in the order of the calls
        // and not by start time.
        channel->InsertTimeWindow(static_cast<uint32_t>(channel->GetTimeWindowCount()), window);
    }

    // The times come in list order, unsorted, so the tests can see the order in which Build made
    // the keys.
    std::vector<double> KeyTimes() const {
        std::vector<double> times;
        for (const CameraKey& key : Keys()) {
            times.push_back(key.time);
        }
        return times;
    }

    const TAVRO::APP::System::CameraKeyList& Keys() const {
        // The cast to the implementation class holds because the store made this sample. The
        // result refers to the sample's own list: it changes with the next Build, and its address
        // can be compared with what the host receives.
        return static_cast<CStoryImp::CCameraPathSampleImp*>(sample)->Keys();
    }

    IStory::ICameraPathSample* sample = nullptr;
    IStory::IDataChannel* channel = nullptr;
};

TEST_F(CameraPathSampling, KeysFollowWindowOrderAndDurationIsTheLastKey) {
    IStory::IDataCameraPath* path = MakePath({0, 5});
    AddWindow(path->GetID(), 10);
    AddWindow(path->GetID(), 0);
    ASSERT_TRUE(sample->Build(channel));
    // The first window starts at 10 and gives 10 + 0 and 10 + 5; the second starts at 0 and gives
    // 0 and 5. Nothing is sorted by time.
    EXPECT_EQ(KeyTimes(), (std::vector<double>{10, 15, 0, 5}));
    // The duration is the time of the last key in the list, 5, and not the largest time, 15.
    EXPECT_EQ(sample->GetDuration(), 5.0);

    IStory::IDataCameraPathPoint* second = nullptr;
    path->GetPoint(1, &second);
    // Key 1 comes from the path's second point through the first window. Id, name and camera are
    // taken over as they are; only the time is shifted by the window start.
    const CameraKey& key = Keys()[1];
    EXPECT_EQ(key.id, second->GetID());
    EXPECT_EQ(key.name, "point");
    EXPECT_EQ(key.camera, second->GetCamera());
}

// A window on an empty path is valid and is passed over; the next one still gives its key at 3 + 1
// = 4.
TEST_F(CameraPathSampling, PathsWithoutPointsAddNoKeys) {
    AddWindow(MakePath({})->GetID(), 3);
    AddWindow(MakePath({1})->GetID(), 3);
    ASSERT_TRUE(sample->Build(channel));
    EXPECT_EQ(KeyTimes(), (std::vector<double>{4}));
    EXPECT_EQ(sample->GetDuration(), 4.0);
}

// Having nothing to place is a success, unlike having a window that places no path.
TEST_F(CameraPathSampling, CameraChannelWithoutWindowsGivesAnEmptySample) {
    ASSERT_TRUE(sample->Build(channel));
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(sample->GetDuration(), 0.0);
}

TEST_F(CameraPathSampling, OtherChannelKindsAndNullKeepThePreviousKeys) {
    AddWindow(MakePath({2})->GetID(), 0);
    ASSERT_TRUE(sample->Build(channel));
    // This channel keeps the kind it was created with, which is not the camera kind. Such a
    // channel, like null, is turned away before the earlier keys are dropped.
    IStory::IDataChannel* plain = store->CreateChannel();
    EXPECT_FALSE(sample->Build(plain));
    EXPECT_FALSE(sample->Build(nullptr));
    EXPECT_EQ(KeyTimes(), (std::vector<double>{2}));
    EXPECT_EQ(sample->GetDuration(), 2.0);
}

// A window whose target is not a camera path fails the build; the keys of the earlier windows
// stay and the duration stays 0.
TEST_F(CameraPathSampling, WindowNotPlacingAPathFailsTheBuild) {
    // Four of the ids belong to no camera path although three of those name real objects of other
    // types, and the null id names nothing.
    const std::vector<std::pair<const char*, GUID>> targets = {
        {"captions stream", store->CreateCaptionsStream()->GetID()},
        {"story", store->CreateStory()->GetID()},
        {"null id", TAVRO::Platform::kNullGuid},
        {"unknown id", GUID{12345, 6, 7, {8}}},
        {"point", store->CreateCameraPathPoint()->GetID()},
    };
    const GUID path = MakePath({1, 2})->GetID();
    for (const auto& [what, target] : targets) {
        // One channel serves every case, so the windows of the previous case must go first.
        channel->RemoveAllTimeWindows();
        AddWindow(path, 0);
        AddWindow(target, 0);
        EXPECT_FALSE(sample->Build(channel)) << what;
        // Each build starts from an empty list: the keys stay {1, 2} from case to case instead of
        // piling up.
        EXPECT_EQ(KeyTimes(), (std::vector<double>{1, 2})) << what;
        // The last key stands at 2, yet the duration is 0, because a build that fails part way
        // sets none.
        EXPECT_EQ(sample->GetDuration(), 0.0) << what;
    }
}

// A point or window deleted while still listed is not read: the build fails there, like a window
// that places no path, with the keys made before it kept.
TEST_F(CameraPathSampling, ListedPointOrWindowDeletedSinceFailsTheBuildUnread) {
    for (const bool deleteWindow : {false, true}) {
        channel->RemoveAllTimeWindows();
        AddWindow(MakePath({1, 2})->GetID(), 0);
        IStory::IDataCameraPath* path = MakePath({3, 4});
        AddWindow(path->GetID(), 10);
        if (deleteWindow) {
            IStory::IDataTimeWindow* window = nullptr;
            // The window is fetched from the channel, then deleted through the store while the
            // channel still lists it.
            ASSERT_TRUE(channel->GetTimeWindow(1, &window));
            ASSERT_TRUE(store->DeleteTimeWindow(window));
        } else {
            IStory::IDataCameraPathPoint* point = nullptr;
            ASSERT_TRUE(path->GetPoint(1, &point));
            ASSERT_TRUE(store->DeleteCameraPathPoint(point, false));
        }
        EXPECT_FALSE(sample->Build(channel)) << deleteWindow;
        // A deleted second window gives no key at all. With the window intact, the first point of
        // its path still gives 10 + 3 = 13 before the build stops at the deleted one.
        const std::vector<double> before =
            deleteWindow ? std::vector<double>{1, 2} : std::vector<double>{1, 2, 13};
        EXPECT_EQ(KeyTimes(), before) << deleteWindow;
        EXPECT_EQ(sample->GetDuration(), 0.0) << deleteWindow;
    }
}

// After a reset the sample looks as it does after building an empty channel: no keys and duration
// 0.
TEST_F(CameraPathSampling, ResetDropsTheKeys) {
    AddWindow(MakePath({2})->GetID(), 0);
    ASSERT_TRUE(sample->Build(channel));
    EXPECT_TRUE(sample->Reset());
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(sample->GetDuration(), 0.0);
}

TEST_F(CameraPathSampling, SampleHandsTheKeysToTheHostAndReturnsItsCamera) {
    AddWindow(MakePath({0, 5})->GetID(), 10);
    ASSERT_TRUE(sample->Build(channel));
    CameraKey answer;
    answer.camera.Position = {1, 2, 3};
    answer.camera.FieldOfView = 0.25;
    answer.time = 99; // ignored: only the camera is taken
    // The key list is matched by address, so the host must be given the sample's own list and not
    // a copy. The time 12.5 lies between the keys at 10 and 15 and is passed on unchanged.
    EXPECT_CALL(host, InterpolateCameraKeys(&Keys(), 12.5, _))
        .WillOnce([&](const auto*, double, CameraKey* record) {
            // The record starts as a default key.
            EXPECT_EQ(*record, CameraKey());
            *record = answer;
            return true;
        });
    CameraState out;
    ASSERT_TRUE(sample->Sample(12.5, &out));
    EXPECT_EQ(out, answer.camera);
}

TEST_F(CameraPathSampling, RefusingHostLeavesTheDefaultCamera) {
    CameraKey garbage;
    garbage.camera.Target = {1, 1, 1};
    // The host fills the record and then refuses. What it wrote must not reach the caller.
    EXPECT_CALL(host, InterpolateCameraKeys(_, 0.0, _))
        .WillOnce(DoAll(testing::SetArgPointee<2>(garbage), Return(false)));
    CameraState out;
    // These values differ from the defaults, which shows that a refused sample overwrites the
    // caller's camera instead of leaving it.
    out.Target = {7, 7, 7};
    out.FieldOfView = 1;
    EXPECT_FALSE(sample->Sample(0.0, &out)); // called with no keys, too
    EXPECT_EQ(out, CameraState());
    // The default camera is not all zeros: its target lies at x = 100 and its field of view is
    // half of pi, a right angle in radians.
    EXPECT_EQ(out.Target.x, 100.0);
    EXPECT_EQ(out.FieldOfView, std::acos(-1.0) * 0.5);
}

TEST_F(CameraPathSampling, WithoutAHostSamplingFails) {
    // The host is taken away after the fixture has bound it. Sample then still resets the output
    // to the default camera, while SampleToPoint leaves its point as it was.
    TAVRO::Test::BindThroughServices::Bind(nullptr);
    CameraState out;
    out.Target = {7, 7, 7};
    EXPECT_FALSE(sample->Sample(1.0, &out));
    EXPECT_EQ(out, CameraState());
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    EXPECT_FALSE(sample->SampleToPoint(1.0, point));
    // The point keeps its initial time 0; the requested 1.0 is not written on failure.
    EXPECT_EQ(point->GetTime(), 0.0);
}

TEST_F(CameraPathSampling, SampleToPointStartsFromThePointAndSetsTheExactTime) {
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    CameraState own;
    own.Up = {0, 1, 0};
    own.UpEnabled = true;
    point->SetCamera(own);
    EXPECT_CALL(host, InterpolateCameraKeys(_, 3.25, _))
        .WillOnce([&](const auto*, double, CameraKey* record) {
            // Unlike Sample, which hands over a default key, this call starts the record from the
            // point's own camera. Whatever the host leaves alone therefore survives.
            EXPECT_EQ(record->camera, own);
            record->camera.Position = {4, 5, 6}; // the host changes only the position
            return true;
        });
    ASSERT_TRUE(sample->SampleToPoint(3.25, point));
    EXPECT_EQ(point->GetTime(), 3.25);
    CameraState expected = own;
    // Only the position came from the host; the up vector and its flag are still those set on the
    // point.
    expected.Position = {4, 5, 6};
    EXPECT_EQ(point->GetCamera(), expected);
}

TEST_F(CameraPathSampling, SampleToPointRefusalsLeaveThePointAlone) {
    IStory::IDataCameraPathPoint* none = nullptr;
    // The host may be asked once for the two calls below. The null point is to be refused without
    // asking, which leaves this single refusal for the real point.
    EXPECT_CALL(host, InterpolateCameraKeys(_, _, _)).WillOnce(Return(false));
    EXPECT_FALSE(sample->SampleToPoint(1.0, none));
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    point->SetTime(8);
    EXPECT_FALSE(sample->SampleToPoint(1.0, point));
    // A refused sample must set neither the time nor the camera: 8 stays, not 1.
    EXPECT_EQ(point->GetTime(), 8.0);
    EXPECT_EQ(point->GetCamera(), CameraState());
}

TEST_F(CameraPathSampling, KeysAreASnapshotOfTheLastBuild) {
    IStory::IDataCameraPath* path = MakePath({1});
    AddWindow(path->GetID(), 0);
    ASSERT_TRUE(sample->Build(channel));
    // Changing the path does not touch keys already made; the new point shows up only after Build
    // runs again.
    path->InsertPoint(1, store->CreateCameraPathPoint());
    EXPECT_EQ(Keys().size(), 1u);
    ASSERT_TRUE(sample->Build(channel));
    EXPECT_EQ(Keys().size(), 2u);
}

} // namespace
} // namespace TAVRO::Test
