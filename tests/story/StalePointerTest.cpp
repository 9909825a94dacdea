// A pointer to an object deleted before reaches no other object: not the next object of its kind,
// not one that a copy makes, whether the pointer comes to the store directly, through a list or
// through a cascade. Each sequence deletes an object, makes others of its kind and then hands the
// deleted one back.
#include "StoreFixture.h"
#include "StoreKinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace TAVRO::Test {
namespace {

namespace K = StoreKinds;
using StoreKinds::IStory;

// Enough new objects that the first of them would take the deleted object's place if freed
// storage went straight back to new objects.
constexpr int kNewer = 8;

template <class Kind> class StaleDirectDelete : public StoreTest {};
using AllKinds = testing::Types<K::Points, K::Paths, K::Captions, K::Streams, K::Windows,
                                K::Channels, K::Stories, K::Samples>;
TYPED_TEST_SUITE(StaleDirectDelete, AllKinds);

TYPED_TEST(StaleDirectDelete, SecondDeleteFailsAndKeepsTheNewerObjects) {
    IStory& store = *this->store;
    typename TypeParam::Object* first = TypeParam::Make(store);
    ASSERT_TRUE(TypeParam::Delete(store, first, true));
    std::vector<typename TypeParam::Object*> newer;
    std::vector<GUID> ids;
    for (int i = 0; i < kNewer; ++i) {
        newer.push_back(TypeParam::Make(store));
        ids.push_back(newer.back()->GetID());
    }
    EXPECT_FALSE(TypeParam::Delete(store, first, true));
    EXPECT_FALSE(TypeParam::Delete(store, first, false));
    for (size_t i = 0; i < newer.size(); ++i) {
        EXPECT_TRUE(TypeParam::Indexed(*this->store, ids[i])) << i;
        EXPECT_TRUE(TypeParam::Delete(store, newer[i], true)) << i;
    }
}

// FindObject goes on finding a path, stream or story made after one deleted twice.
TEST_F(StoreTest, DeletingAPathTwiceLeavesTheNewerPathFindable) {
    IStory::IDataCameraPath* first = store->CreateCameraPath();
    ASSERT_TRUE(store->DeleteCameraPath(first, true));
    IStory::IDataCameraPath* second = store->CreateCameraPath();
    const GUID id = second->GetID();
    EXPECT_FALSE(store->DeleteCameraPath(first, true));
    IObject* found = nullptr;
    ASSERT_TRUE(store->FindObject(id, &found));
    EXPECT_EQ(found, second);
    EXPECT_EQ(second->GetPointCount(), 0);
}

template <class Parent> class StaleListedChild : public StoreTest {
protected:
    using Child = typename Parent::Child;

    // A parent listing one child that was then deleted directly, and newer children of its kind,
    // listed by a parent of their own (none for the book, whose stories stay unlisted).
    void SetUp() override {
        StoreTest::SetUp();
        parent = Parent::Make(*store);
        typename Child::Object* gone = Child::Make(*store);
        ASSERT_TRUE(Parent::Append(parent, gone));
        ASSERT_TRUE(Child::Delete(*store, gone, true));
        for (int i = 0; i < kNewer; ++i) {
            newer.push_back(Child::Make(*store));
            ids.push_back(newer.back()->GetID());
        }
    }

    void ExpectNewerKept() {
        for (size_t i = 0; i < newer.size(); ++i) {
            EXPECT_TRUE(Child::Indexed(*store, ids[i])) << i;
            EXPECT_TRUE(Child::Delete(*store, newer[i], true)) << i;
        }
    }

    typename Parent::Object* parent = nullptr;
    std::vector<typename Child::Object*> newer;
    std::vector<GUID> ids;
};
using ListingKinds = testing::Types<K::Paths, K::Streams, K::Channels, K::Stories, K::Book>;
TYPED_TEST_SUITE(StaleListedChild, ListingKinds);

TYPED_TEST(StaleListedChild, RemoveAllFailsAndKeepsTheNewerChildren) {
    EXPECT_FALSE(TypeParam::RemoveAll(this->parent));
    EXPECT_EQ(TypeParam::Count(this->parent), 0);
    this->ExpectNewerKept();
}

TYPED_TEST(StaleListedChild, RemoveFailsAndKeepsTheNewerChildren) {
    EXPECT_FALSE(TypeParam::Remove(this->parent, 0));
    EXPECT_EQ(TypeParam::Count(this->parent), 0);
    this->ExpectNewerKept();
}

template <class Parent> class StaleCascade : public StaleListedChild<Parent> {};
using CascadingKinds = testing::Types<K::Paths, K::Streams, K::Channels, K::Stories>;
TYPED_TEST_SUITE(StaleCascade, CascadingKinds);

// The cascade stops at the deleted child: the parent leaves its index but is not destroyed.
TYPED_TEST(StaleCascade, CascadeFailsAndKeepsTheNewerChildren) {
    const GUID parentId = this->parent->GetID();
    EXPECT_FALSE(TypeParam::Delete(*this->store, this->parent, true));
    EXPECT_FALSE(TypeParam::Indexed(*this->store, parentId));
    EXPECT_EQ(TypeParam::Count(this->parent), 0);
    EXPECT_FALSE(TypeParam::Delete(*this->store, this->parent, true));
    this->ExpectNewerKept();
}

// The book's remove-all reaches a deleted channel through a story's cascade.
TEST_F(StoreTest, BookRemoveAllKeepsAChannelMadeAfterOneOfItsStoriesLostItsChannel) {
    IStory::IDataStory* listed = store->CreateStory();
    IStory::IDataChannel* gone = store->CreateChannel();
    ASSERT_TRUE(listed->InsertChannel(0, gone));
    ASSERT_TRUE(store->GetStoryBook()->InsertStory(0, listed));
    ASSERT_TRUE(store->DeleteChannel(gone, true));
    IStory::IDataStory* other = store->CreateStory();
    IStory::IDataChannel* newer = store->CreateChannel();
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    ASSERT_TRUE(newer->InsertTimeWindow(0, window));
    ASSERT_TRUE(other->InsertChannel(0, newer));
    const GUID newerId = newer->GetID();
    const GUID windowId = window->GetID();

    EXPECT_FALSE(store->GetStoryBook()->RemoveAllStories());
    EXPECT_TRUE(ChannelIndexed(newerId));
    EXPECT_TRUE(WindowIndexed(windowId));
    EXPECT_TRUE(store->DeleteStory(other, true));
    EXPECT_FALSE(ChannelIndexed(newerId));
    EXPECT_FALSE(WindowIndexed(windowId));
}

template <class Parent> class StaleCopy : public StoreTest {
protected:
    using Child = typename Parent::Child;
};
TYPED_TEST_SUITE(StaleCopy, CascadingKinds);

// The children a copy makes do not take a deleted child's place, so a list still naming the
// deleted child does not reach them.
TYPED_TEST(StaleCopy, ChildrenMadeByACopyAreNotReachedThroughADeletedChild) {
    IStory& store = *this->store;
    typename TypeParam::Object* holder = TypeParam::Make(store);
    typename TypeParam::Child::Object* gone = TypeParam::Child::Make(store);
    ASSERT_TRUE(TypeParam::Append(holder, gone));
    ASSERT_TRUE(TypeParam::Child::Delete(store, gone, true));
    typename TypeParam::Object* source = TypeParam::Make(store);
    for (int i = 0; i < kNewer; ++i) {
        ASSERT_TRUE(TypeParam::Append(source, TypeParam::Child::Make(store)));
    }
    typename TypeParam::Object* copy = TypeParam::Make(store);
    ASSERT_TRUE(TypeParam::Copy(copy, source));
    ASSERT_EQ(TypeParam::Count(copy), kNewer);
    std::vector<GUID> made;
    for (int i = 0; i < kNewer; ++i) {
        made.push_back(TypeParam::At(copy, static_cast<uint32_t>(i))->GetID());
    }

    EXPECT_FALSE(TypeParam::RemoveAll(holder));
    for (const GUID& id : made) {
        EXPECT_TRUE(TypeParam::Child::Indexed(*this->store, id));
    }
    EXPECT_EQ(TypeParam::Count(copy), kNewer);
    EXPECT_TRUE(TypeParam::RemoveAll(copy));
    EXPECT_TRUE(TypeParam::RemoveAll(source));
}

// A copy never reads a deleted object: copying from one fails, and a source listing one copies
// its other children (the deleted child's copy fails as any child copy can).
TYPED_TEST(StaleCopy, DeletedObjectsAreNotCopied) {
    IStory& store = *this->store;
    typename TypeParam::Child::Object* gone = TypeParam::Child::Make(store);
    typename TypeParam::Child::Object* kept = TypeParam::Child::Make(store);
    ASSERT_TRUE(kept->SetName("kept"));
    typename TypeParam::Object* source = TypeParam::Make(store);
    ASSERT_TRUE(TypeParam::Append(source, gone));
    ASSERT_TRUE(TypeParam::Append(source, kept));
    ASSERT_TRUE(TypeParam::Child::Delete(store, gone, true));

    typename TypeParam::Child::Object* fresh = TypeParam::Child::Make(store);
    EXPECT_FALSE(TypeParam::Child::Copy(fresh, gone));
    EXPECT_EQ(fresh->GetName(), "");

    typename TypeParam::Object* copy = TypeParam::Make(store);
    EXPECT_TRUE(TypeParam::Copy(copy, source));
    ASSERT_EQ(TypeParam::Count(copy), 1);
    EXPECT_EQ(TypeParam::At(copy, 0)->GetName(), "kept");

    typename TypeParam::Object* deletedSource = TypeParam::Make(store);
    ASSERT_TRUE(TypeParam::Delete(store, deletedSource, true));
    EXPECT_FALSE(TypeParam::Copy(copy, deletedSource));
    EXPECT_EQ(TypeParam::Count(copy), 1);
}

} // namespace
} // namespace TAVRO::Test
