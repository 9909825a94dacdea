/*
 * Tests what single story objects hold and answer: default field values, type names and ids,
 * downcasts, lists of caption entries and the reset used for loading. The tests make their objects
 * through the fixture's shared store, check the starting values, then write and read back. Objects
 * from the Create calls enter the store's indices, while those from MakeUnindexed do not and have
 * to be handed to Discard by the test that made them. Foreign objects, which the store did not
 * make, live on the stack and go only to the downcast functions.
 */
#include "ForeignObjects.h"
#include "StoreFixture.h"

#include <TAVRO/APP/IStory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::AsCameraPath;
using TAVRO::APP::System::AsStory;
using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::CaptionEntry;
using TAVRO::APP::System::OpaqueWord;

using StoryObjects = StoreTest;

TEST_F(StoryObjects, NewCameraPathPointHasTheDefaultCamera) {
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetTime(), 0.0);
    const CameraState camera = point->GetCamera();
    EXPECT_EQ(camera.Position.x, 0.0);
    // Target and position have to differ for the camera to have a view direction; along x they run
    // from 0 to 100, and z is up.
    EXPECT_EQ(camera.Target.x, 100.0);
    EXPECT_EQ(camera.Target.y, 0.0);
    EXPECT_EQ(camera.Target.z, 0.0);
    EXPECT_EQ(camera.Up.x, 0.0);
    EXPECT_EQ(camera.Up.z, 1.0);
    EXPECT_FALSE(camera.UpEnabled);
    // The arc cosine of -1 is pi, so the default is pi/2, about 1.5708 radians or 90 degrees.
    // EXPECT_EQ compares doubles exactly, so a default rounded to fewer digits would fail.
    EXPECT_EQ(camera.FieldOfView, std::acos(-1.0) * 0.5);
}

TEST_F(StoryObjects, EveryKindAnswersItsTypeNameAndHasItsOwnIdAndExtension) {
    // The objects are all made before the loop starts and stay alive through it, so the ids
    // compared below belong to objects that exist at the same time.
    const std::vector<std::pair<IObject*, std::string>> cases = {
        {store->GetStoryBook(), "IDataStoryBook"},
        {store->CreateStory(), "IDataStory"},
        {store->CreateChannel(), "IDataChannel"},
        {store->CreateTimeWindow(), "IDataTimeWindow"},
        {store->CreateCaptionsStream(), "IDataCaptionsStream"},
        {store->CreateCaptions(), "IDataCaptions"},
        {store->CreateCameraPath(), "IDataCameraPath"},
        {store->CreateCameraPathPoint(), "IDataCameraPathPoint"},
        {store->CreateCameraPathSample(""), "ICameraPathSample"},
    };
    // Ids seen so far. Each object is compared with those before it, which for nine objects makes
    // 36 comparisons and covers each pair once.
    std::vector<GUID> ids;
    for (const auto& [object, typeName] : cases) {
        // An ASSERT, because the next line dereferences the pointer and a null would end the whole
        // test run.
        ASSERT_NE(object, nullptr) << typeName;
        EXPECT_EQ(object->GetTypeName(), typeName);
        EXPECT_FALSE(TAVRO::Platform::IsNullGuid(object->GetID())) << typeName;
        EXPECT_EQ(object->GetName(), "") << typeName;
        ASSERT_NE(object->GetExtention(), nullptr);
        // Both accessors have to hand out the same extension object, not two equal ones, or an
        // item set through one would be missing from the other.
        EXPECT_EQ(object->GetExtention(), object->QueryExtention());
        EXPECT_TRUE(object->SetName("named"));
        EXPECT_EQ(object->GetName(), "named");
        for (const GUID& seen : ids) {
            EXPECT_NE(seen, object->GetID());
        }
        ids.push_back(object->GetID());
    }
}

// A matching type name is needed but is not enough, as the last case shows. Null goes in and null
// comes out.
TEST_F(StoryObjects, DowncastsGoByTypeNameOnly) {
    IStory::IDataStory* story = store->CreateStory();
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataChannel* channel = store->CreateChannel();
    EXPECT_EQ(AsStory(story), story);
    EXPECT_EQ(AsStory(channel), nullptr);
    EXPECT_EQ(AsStory(path), nullptr);
    EXPECT_EQ(AsStory(nullptr), nullptr);
    EXPECT_EQ(AsCameraPath(path), path);
    EXPECT_EQ(AsCameraPath(story), nullptr);
    EXPECT_EQ(AsCameraPath(nullptr), nullptr);

    // A foreign path that names itself correctly is accepted; one with another spelling is not.
    TAVRO::Test::ForeignPath foreign(GUID{1, 2, 3, {}});
    // Carries the same GUID as the accepted path, so the spelling alone decides: the comparison of
    // type names is case-sensitive.
    TAVRO::Test::ForeignPath misspelt(GUID{1, 2, 3, {}}, "idatacamerapath");
    EXPECT_EQ(AsCameraPath(&foreign), &foreign);
    EXPECT_EQ(AsCameraPath(&misspelt), nullptr);
    // An object claiming a type it does not have is not handed out as that type.
    TAVRO::Test::ImpostorStory impostor(GUID{4, 5, 6, {}});
    EXPECT_EQ(AsStory(&impostor), nullptr);
}

TEST_F(StoryObjects, ChannelAndTimeWindowFieldsStartAtTheirDefaults) {
    IStory::IDataChannel* channel = store->CreateChannel();
    EXPECT_EQ(channel->GetKind(), 0);
    EXPECT_FALSE(channel->GetFlag());
    EXPECT_TRUE(channel->SetKind(TAVRO::APP::System::kCameraChannelKind));
    EXPECT_TRUE(channel->SetFlag(true));
    // The literal pins the value of kCameraChannelKind: renumbering the constant fails here,
    // though the setter and getter would still agree with each other.
    EXPECT_EQ(channel->GetKind(), 1);
    EXPECT_TRUE(channel->GetFlag());

    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    EXPECT_TRUE(TAVRO::Platform::IsNullGuid(window->GetTargetID()));
    const double values[] = {window->GetStartTime(), window->GetValue2(), window->GetValue3(),
                             window->GetValue4(),    window->GetValue5(), window->GetValue6()};
    for (double value : values) {
        EXPECT_EQ(value, 0.0);
    }
    // Six different values, so that a setter writing to the wrong field shows up: if SetValue3
    // wrote to the second field, the result would read 1, 3, 0, 4, 5, 6.
    EXPECT_TRUE(window->SetStartTime(1));
    EXPECT_TRUE(window->SetValue2(2));
    EXPECT_TRUE(window->SetValue3(3));
    EXPECT_TRUE(window->SetValue4(4));
    EXPECT_TRUE(window->SetValue5(5));
    EXPECT_TRUE(window->SetValue6(6));
    // The parentheses around each vector are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<double>{window->GetStartTime(), window->GetValue2(), window->GetValue3(),
                                   window->GetValue4(), window->GetValue5(), window->GetValue6()}),
              (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(StoryObjects, FailedGetEntryLeavesTheDefaultEntry) {
    IStory::IDataCaptions* captions = store->CreateCaptions();
    CaptionEntry stored;
    stored.Text = "hello";
    stored.Mode = 9;
    ASSERT_TRUE(captions->InsertEntry(0, stored));

    // The output starts out different from a default entry in its text, mode and axis, so a
    // GetEntry that failed without resetting it would be noticed.
    CaptionEntry out = stored;
    out.AxisX = {5, 5, 5};
    // With one entry stored, index 1 is the first one out of range.
    EXPECT_FALSE(captions->GetEntry(1, &out));
    EXPECT_EQ(out, CaptionEntry());
    // The comparison above would still hold if a default changed, since both sides would change
    // together. These literals pin the default values themselves.
    EXPECT_EQ(out.Number1, 12.0);
    EXPECT_EQ(out.Number2, 1.0);
    EXPECT_EQ(out.Mode, 4);
    EXPECT_EQ(out.AxisX.x, 1.0);
    EXPECT_EQ(out.AxisZ.z, 1.0);
    EXPECT_EQ(out.RawWord, (OpaqueWord{0, 0, 0, 0}));

    EXPECT_TRUE(captions->GetEntry(0, &out));
    EXPECT_EQ(out, stored);
}

TEST_F(StoryObjects, CaptionEntriesInsertRemoveAndClearByIndex) {
    IStory::IDataCaptions* captions = store->CreateCaptions();
    // Builds an entry that differs from the default only in its text, so the order of the list can
    // be read off as a string.
    auto entry = [](const char* text) {
        CaptionEntry e;
        e.Text = text;
        return e;
    };
    EXPECT_TRUE(captions->InsertEntry(0, entry("b")));
    // Inserting at 0 pushes "b" to index 1. The next call inserts at 2, which equals the count and
    // so appends.
    EXPECT_TRUE(captions->InsertEntry(0, entry("a")));
    EXPECT_TRUE(captions->InsertEntry(2, entry("c")));
    // An insert index may run from 0 up to the count. With three entries 4 lies past that, so the
    // call is refused and "x" never enters the list.
    EXPECT_FALSE(captions->InsertEntry(4, entry("x")));
    ASSERT_EQ(captions->GetEntryCount(), 3);
    std::string texts;
    CaptionEntry out;
    for (uint32_t i = 0; i < 3; ++i) {
        captions->GetEntry(i, &out);
        texts += out.Text;
    }
    EXPECT_EQ(texts, "abc");
    // Removal has the tighter range: index 3 equals the count and names no entry.
    EXPECT_FALSE(captions->RemoveEntry(3));
    EXPECT_TRUE(captions->RemoveEntry(1));
    // Removing "b" at index 1 moves "c" down from index 2 to 1.
    captions->GetEntry(1, &out);
    EXPECT_EQ(out.Text, "c");
    EXPECT_TRUE(captions->ClearEntries());
    EXPECT_EQ(captions->GetEntryCount(), 0);
}

TEST_F(StoryObjects, CaptionsValuesAndRawWord) {
    IStory::IDataCaptions* captions = store->CreateCaptions();
    EXPECT_EQ(captions->GetValueA(), 0.0);
    EXPECT_EQ(captions->GetValueB(), 0.0);
    EXPECT_EQ(captions->GetRawWord(), (OpaqueWord{0, 0, 0, 0}));
    captions->SetValueA(1.5);
    captions->SetValueB(-2);
    // Four different bytes, the last at its maximum, so that swapped or narrowed bytes would not
    // compare equal.
    EXPECT_TRUE(captions->SetRawWord(OpaqueWord{1, 2, 3, 0xFF}));
    EXPECT_EQ(captions->GetValueA(), 1.5);
    EXPECT_EQ(captions->GetValueB(), -2.0);
    EXPECT_EQ(captions->GetRawWord(), (OpaqueWord{1, 2, 3, 0xFF}));
}

// Loading resets an object before reading into it: the null id, no name, no extension items and
// the kind's own defaults.
TEST_F(StoryObjects, ResetToDefaultsGivesANewObjectsValuesWithTheNullId) {
    TAVRO::APP::System::ExtensionItem item;
    // The same id is used to set the item and to look for it after the reset, so the failed lookup
    // shows that the item was dropped.
    item.id = GUID{5, 6, 7, {8}};
    auto expectResetObjectPart = [&](IObject* object) {
        EXPECT_TRUE(TAVRO::Platform::IsNullGuid(object->GetID())) << object->GetTypeName();
        EXPECT_EQ(object->GetName(), "") << object->GetTypeName();
        TAVRO::APP::System::ExtensionItem out;
        EXPECT_FALSE(object->GetExtention()->GetItem(item.id, &out)) << object->GetTypeName();
    };

    auto* point = store->MakeUnindexed<CStoryImp::CDataCameraPathPointImp>();
    ASSERT_NE(point, nullptr);
    // Checked before anything is set: an object from MakeUnindexed already has the null id, unlike
    // one from a Create call.
    expectResetObjectPart(point);
    // Each field is moved off its default first, otherwise a reset that did nothing would pass.
    point->SetName("p");
    point->GetExtention()->SetItem(item);
    point->SetTime(3);
    CameraState camera;
    camera.UpEnabled = true;
    camera.Position = {1, 2, 3};
    point->SetCamera(camera);
    point->ResetToDefaults();
    expectResetObjectPart(point);
    EXPECT_EQ(point->GetTime(), 0.0);
    EXPECT_EQ(point->GetCamera(), CameraState());
    // The object is in no index, so the fixture's DeleteAll cannot reach it and the test has to
    // give it back itself.
    store->Discard(point);

    auto* captions = store->MakeUnindexed<CStoryImp::CDataCaptionsImp>();
    ASSERT_NE(captions, nullptr);
    captions->SetName("c");
    captions->GetExtention()->SetItem(item);
    captions->SetValueA(1);
    captions->SetValueB(2);
    captions->SetRawWord({1, 2, 3, 4});
    // The entry holds only defaults; what matters is that the count is 1 before the reset and 0
    // after it.
    captions->InsertEntry(0, CaptionEntry());
    captions->ResetToDefaults();
    expectResetObjectPart(captions);
    EXPECT_EQ(captions->GetValueA(), 0.0);
    EXPECT_EQ(captions->GetValueB(), 0.0);
    EXPECT_EQ(captions->GetRawWord(), (OpaqueWord{0, 0, 0, 0}));
    EXPECT_EQ(captions->GetEntryCount(), 0);
    store->Discard(captions);

    auto* window = store->MakeUnindexed<CStoryImp::CDataTimeWindowImp>();
    ASSERT_NE(window, nullptr);
    window->SetName("w");
    window->GetExtention()->SetItem(item);
    window->SetTargetID(item.id);
    window->SetStartTime(1);
    window->SetValue6(6);
    window->ResetToDefaults();
    expectResetObjectPart(window);
    EXPECT_TRUE(TAVRO::Platform::IsNullGuid(window->GetTargetID()));
    EXPECT_EQ(window->GetStartTime(), 0.0);
    EXPECT_EQ(window->GetValue6(), 0.0);
    store->Discard(window);
}

} // namespace
} // namespace TAVRO::Test
