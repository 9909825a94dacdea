/*
 * Gives each kind of story object the same set of static functions, so that a typed test is
 * written once and run over a list of kinds. A test gets an object from Make, hands it back
 * through Delete and asks Indexed, by an id it read earlier, whether the store still holds it.
 * Kinds that list children name the child's kind as Child, so calls chain downwards, as in
 * TypeParam::Child::Make and then TypeParam::Append. Making and deleting go through the IStory
 * interface, but the index queries need the concrete CStoryImp, so a test must keep hold of both
 * forms of the store.
 */
#pragma once

#include "story/StoryImp.h"

#include <TAVRO/APP/IStory.h>

#include <cstdint>

// Each kind of story object as the tests below meet it: how the store makes, deletes and indexes
// it, and for the kinds that list children, their list operations under one set of names.
namespace TAVRO::Test::StoreKinds {

using TAVRO::APP::System::CStoryImp;
using TAVRO::APP::System::IStory;

// A leaf kind: with no Child and no list operations it can run in suites that make, delete and
// query, or stand as the Child of Paths, but it cannot be the parent in a listing suite.
struct Points {
    using Object = IStory::IDataCameraPathPoint;
    static Object* Make(IStory& store) { return store.CreateCameraPathPoint(); }
    static bool Delete(IStory& store, Object* object, bool cascade) {
        return store.DeleteCameraPathPoint(object, cascade);
    }
    // Declared as a reference so that the query runs on the index PointIndex hands out; plain auto
    // would drop the reference and ask for a copy of it.
    static const auto& Index(const CStoryImp& store) { return store.PointIndex(); }
    // Takes an id instead of an object so that a test can ask about an object already destroyed.
    // The id has to be saved before the delete.
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    // The first argument is the target and the second the source: Copy(copy, source) changes copy.
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
};

struct Captions {
    using Object = IStory::IDataCaptions;
    static Object* Make(IStory& store) { return store.CreateCaptions(); }
    static bool Delete(IStory& store, Object* object, bool cascade) {
        return store.DeleteCaptions(object, cascade);
    }
    static const auto& Index(const CStoryImp& store) { return store.CaptionsIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
};

struct Windows {
    using Object = IStory::IDataTimeWindow;
    static Object* Make(IStory& store) { return store.CreateTimeWindow(); }
    // The flag is unnamed because DeleteTimeWindow takes none. It stays in the signature so that
    // TypeParam::Delete(store, object, true) compiles for windows too; true and false lead to the
    // same call.
    static bool Delete(IStory& store, Object* object, bool) {
        return store.DeleteTimeWindow(object);
    }
    static const auto& Index(const CStoryImp& store) { return store.WindowIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
};

// Has neither Copy nor list operations, so a suite can take this kind only if it does no more than
// make, delete and query.
struct Samples {
    using Object = IStory::ICameraPathSample;
    static Object* Make(IStory& store) { return store.CreateCameraPathSample(""); }
    // The unnamed flag is ignored, as for windows; it only keeps the call the same for each kind.
    static bool Delete(IStory& store, Object* object, bool) {
        return store.DeleteCameraPathSample(object);
    }
    static const auto& Index(const CStoryImp& store) { return store.SampleIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
};

struct Paths {
    using Object = IStory::IDataCameraPath;
    using Child = Points;
    static Object* Make(IStory& store) { return store.CreateCameraPath(); }
    static bool Delete(IStory& store, Object* object, bool cascade) {
        return store.DeleteCameraPath(object, cascade);
    }
    static const auto& Index(const CStoryImp& store) { return store.PathIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
    // Inserting at the current count puts the child after the last one: with 2 points listed, the
    // new point goes in at index 2.
    static bool Append(Object* object, Child::Object* child) {
        return object->InsertPoint(static_cast<uint32_t>(object->GetPointCount()), child);
    }
    // The result of GetPoint is dropped, so child starts as null to have a definite value if
    // nothing is written to it. Callers check Count before they dereference what they get.
    static Child::Object* At(Object* object, uint32_t index) {
        Child::Object* child = nullptr;
        object->GetPoint(index, &child);
        return child;
    }
    static int Count(Object* object) { return object->GetPointCount(); }
    // False does not mean that the list is unchanged: for a listed child that was already deleted,
    // the tests expect false and still a Count of 0.
    static bool Remove(Object* object, uint32_t index) { return object->RemovePoint(index); }
    // As with Remove, the result tells whether the children could be deleted, not whether the list
    // was emptied.
    static bool RemoveAll(Object* object) { return object->RemoveAllPoints(); }
};

// The children are whole captions objects, not the text entries inside them, so Count is 1 for a
// stream with one captions object however many entries that object holds.
struct Streams {
    using Object = IStory::IDataCaptionsStream;
    using Child = Captions;
    static Object* Make(IStory& store) { return store.CreateCaptionsStream(); }
    static bool Delete(IStory& store, Object* object, bool cascade) {
        return store.DeleteCaptionsStream(object, cascade);
    }
    static const auto& Index(const CStoryImp& store) { return store.StreamIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
    static bool Append(Object* object, Child::Object* child) {
        return object->InsertCaptions(static_cast<uint32_t>(object->GetCaptionsCount()), child);
    }
    static Child::Object* At(Object* object, uint32_t index) {
        Child::Object* child = nullptr;
        object->GetCaptions(index, &child);
        return child;
    }
    static int Count(Object* object) { return object->GetCaptionsCount(); }
    static bool Remove(Object* object, uint32_t index) { return object->RemoveCaptions(index); }
    static bool RemoveAll(Object* object) { return object->RemoveAllCaptions(); }
};

// The middle level of the deepest chain: a channel lists windows and is itself the Child of
// Stories, so a story's cascade passes through it to the windows.
struct Channels {
    using Object = IStory::IDataChannel;
    using Child = Windows;
    static Object* Make(IStory& store) { return store.CreateChannel(); }
    static bool Delete(IStory& store, Object* object, bool cascade) {
        return store.DeleteChannel(object, cascade);
    }
    static const auto& Index(const CStoryImp& store) { return store.ChannelIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
    static bool Append(Object* object, Child::Object* child) {
        return object->InsertTimeWindow(static_cast<uint32_t>(object->GetTimeWindowCount()), child);
    }
    static Child::Object* At(Object* object, uint32_t index) {
        Child::Object* child = nullptr;
        object->GetTimeWindow(index, &child);
        return child;
    }
    static int Count(Object* object) { return object->GetTimeWindowCount(); }
    static bool Remove(Object* object, uint32_t index) { return object->RemoveTimeWindow(index); }
    static bool RemoveAll(Object* object) { return object->RemoveAllTimeWindows(); }
};

// Child::Child is Windows here, the one kind in this header besides the book whose children list
// children of their own.
struct Stories {
    using Object = IStory::IDataStory;
    using Child = Channels;
    static Object* Make(IStory& store) { return store.CreateStory(); }
    static bool Delete(IStory& store, Object* object, bool cascade) {
        return store.DeleteStory(object, cascade);
    }
    static const auto& Index(const CStoryImp& store) { return store.StoryIndex(); }
    static bool Indexed(const CStoryImp& store, const GUID& id) {
        return Index(store).Contains(id);
    }
    static bool Copy(Object* object, Object* other) { return object->CopyFrom(other); }
    static bool Append(Object* object, Child::Object* child) {
        return object->InsertChannel(static_cast<uint32_t>(object->GetChannelCount()), child);
    }
    static Child::Object* At(Object* object, uint32_t index) {
        Child::Object* child = nullptr;
        object->GetChannel(index, &child);
        return child;
    }
    static int Count(Object* object) { return object->GetChannelCount(); }
    static bool Remove(Object* object, uint32_t index) { return object->RemoveChannel(index); }
    static bool RemoveAll(Object* object) { return object->RemoveAllChannels(); }
};

// The book as a parent of stories; it is never made or deleted, Make hands out the one book.
struct Book {
    using Object = IStory::IDataStoryBook;
    using Child = Stories;
    // Each call gives the same book, so stories left in it would carry over into the next test;
    // the fixture's DeleteAll empties it in between. Without Delete, Indexed and Copy, this kind
    // can be in a list for listing suites but not in one for cascading or copying.
    static Object* Make(IStory& store) { return store.GetStoryBook(); }
    static bool Append(Object* object, Child::Object* child) {
        return object->InsertStory(static_cast<uint32_t>(object->GetStoryCount()), child);
    }
    static Child::Object* At(Object* object, uint32_t index) {
        Child::Object* child = nullptr;
        object->GetStory(index, &child);
        return child;
    }
    static int Count(Object* object) { return object->GetStoryCount(); }
    static bool Remove(Object* object, uint32_t index) { return object->RemoveStory(index); }
    // Reaches further than the other versions: the stories go with their cascade, so a channel
    // deleted earlier can make this return false.
    static bool RemoveAll(Object* object) { return object->RemoveAllStories(); }
};

} // namespace TAVRO::Test::StoreKinds
