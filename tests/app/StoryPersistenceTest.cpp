// The story store inside the project: the story stream record by record, the story item, and
// what a load that fails leaves behind.

#include "StoryInProjectTest.h"

#include "story/DataCameraPathImp.h"
#include "story/DataCaptionsStreamImp.h"
#include "story/DataStoryImp.h"
#include "story/StoryPersistence.h"
#include "support/SampleStory.h"

#include <TAVRO/APP/IStory.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace TAVRO::Test {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::Return;
using IStory = TAVRO::APP::System::IStory;

// Every story stream starts with the story's type id and the format version, 101. The builder
// made by default lives to the end of the expression that calls this.
StreamBuilder& StoryStreamHeader(StreamBuilder& builder) {
    // Hands back the caller's own builder, so records can be appended either in the same chain or
    // by later statements, as the test with the refused item does with its named builder.
    return builder.Id(StoryTypeId()).U32(101);
}
// For chained use that starts from nothing. The reference returned dies with the default argument
// at the end of the full expression, so the chain must finish with Take() in that same expression;
// keeping the reference for a later statement would leave it dangling.
StreamBuilder& StoryStreamHeader(StreamBuilder&& builder = StreamBuilder()) {
    // A named rvalue reference is itself an lvalue, so this picks the overload above and does not
    // call itself.
    return StoryStreamHeader(builder);
}

// The mask pattern in WithFreshIdsMasked expects this text to have braces and upper-case digits.
// Ids printed in another form would slip past it and stay unmasked.
std::string Hex(const GUID& id) {
    return TAVRO::Platform::GuidToString(id);
}

// The stream keeps its default precision of six significant digits, so 1.0000001 prints as 1 and
// differences that small do not show up in a snapshot.
std::string Vec(const Point3& p) {
    std::ostringstream out;
    out << p.x << "," << p.y << "," << p.z;
    return out.str();
}

// Every saved field of everything reachable from the store's paths, streams, stories and book,
// one line each, in save order.
std::vector<std::string> Snapshot(CStoryImp& store) {
    std::vector<std::string> lines;
    // Appends one line per extension item of any story object, summed up by its id, first text,
    // version and number of blocks. The static_cast is not checked at run time: it relies on
    // GetExtention handing out a CDataExtentionImp for each object passed in.
    auto extension = [&](IObject* object) {
        for (const auto& [id, item] :
             static_cast<CDataExtentionImp*>(object->GetExtention())->Items()) {
            lines.push_back("  item " + Hex(id) + " " + item.text1 + " v" +
                            std::to_string(item.version) + " blocks " +
                            std::to_string(item.blocks.size()));
        }
    };
    // Points are reached only through the path that lists them, and the same goes for captions,
    // channels and windows below. An object that is indexed but listed by no parent therefore
    // leaves no trace in the snapshot.
    for (auto* path : store.PathIndex().InOrder()) {
        lines.push_back("path " + Hex(path->GetID()) + " " + path->GetName());
        for (int i = 0; i < path->GetPointCount(); ++i) {
            IStory::IDataCameraPathPoint* point = nullptr;
            // The answer is not looked at and the pointer is used at once, so a snapshot is for
            // stores whose lists name only live objects. A test that leaves deleted objects listed
            // must unlist them first.
            path->GetPoint(i, &point);
            const CameraState c = point->GetCamera();
            std::ostringstream out;
            out << " point " << Hex(point->GetID()) << " " << point->GetName() << " t"
                << point->GetTime() << " " << Vec(c.Position) << " " << Vec(c.Target) << " "
                << c.FieldOfView << " " << c.UpEnabled << " " << Vec(c.Up);
            lines.push_back(out.str());
            extension(point);
        }
        extension(path);
    }
    for (auto* stream : store.StreamIndex().InOrder()) {
        lines.push_back("stream " + Hex(stream->GetID()) + " " + stream->GetName());
        for (int i = 0; i < stream->GetCaptionsCount(); ++i) {
            IStory::IDataCaptions* captions = nullptr;
            stream->GetCaptions(i, &captions);
            const OpaqueWord w = captions->GetRawWord();
            std::ostringstream out;
            // The casts to int make the raw elements print as numbers; an element of a character
            // type would otherwise go into the line as a character.
            out << " captions " << Hex(captions->GetID()) << " " << captions->GetName() << " "
                << captions->GetValueA() << " " << captions->GetValueB() << " " << int(w[0])
                << int(w[3]);
            lines.push_back(out.str());
            for (int e = 0; e < captions->GetEntryCount(); ++e) {
                CaptionEntry entry;
                captions->GetEntry(e, &entry);
                std::ostringstream line;
                // Scratch is left out on purpose: it is not part of the saved story, and with it
                // here a store would not compare equal to its own reload.
                line << "  entry " << Vec(entry.Origin) << " " << Vec(entry.AxisX) << " "
                     << Vec(entry.AxisZ) << " " << entry.Text << " " << entry.Number1 << " "
                     << entry.Number2 << " " << int(entry.RawWord[1]) << " " << entry.Number3 << " "
                     << entry.Mode << " " << entry.Flag;
                lines.push_back(line.str());
            }
            extension(captions);
        }
        extension(stream);
    }
    // Walks the index and not the book, so stories that the book does not list are compared too.
    for (auto* story : store.StoryIndex().InOrder()) {
        lines.push_back("story " + Hex(story->GetID()) + " " + story->GetName());
        for (int i = 0; i < story->GetChannelCount(); ++i) {
            IStory::IDataChannel* channel = nullptr;
            story->GetChannel(i, &channel);
            lines.push_back(" channel " + Hex(channel->GetID()) + " " + channel->GetName() + " " +
                            std::to_string(channel->GetKind()) + " " +
                            std::to_string(channel->GetFlag()));
            for (int w = 0; w < channel->GetTimeWindowCount(); ++w) {
                IStory::IDataTimeWindow* window = nullptr;
                channel->GetTimeWindow(w, &window);
                std::ostringstream out;
                out << "  window " << Hex(window->GetID()) << " " << window->GetName() << " "
                    << Hex(window->GetTargetID()) << " " << window->GetStartTime() << " "
                    << window->GetValue2() << " " << window->GetValue3() << " "
                    << window->GetValue4() << " " << window->GetValue5() << " "
                    << window->GetValue6();
                lines.push_back(out.str());
                extension(window);
            }
            extension(channel);
        }
        extension(story);
    }
    // The stories' contents are already in the lines above, so the book adds only the ids it
    // lists, in its own order. This is what tells a listed story from one that is merely indexed.
    IStory::IDataStoryBook* book = store.GetStoryBook();
    lines.push_back("book " + Hex(book->GetID()) + " " + book->GetName());
    for (int i = 0; i < book->GetStoryCount(); ++i) {
        IStory::IDataStory* story = nullptr;
        book->GetStory(i, &story);
        lines.push_back(" lists " + Hex(story->GetID()));
    }
    extension(book);
    return lines;
}

// WriteStream and ReadStream go straight to the stream functions through a block file in memory,
// which lets a test alter the bytes in between. Tests of the story item itself use
// SaveStoryToProject and LoadStoryFromProject instead.
class StoryPersistenceTest : public StoryInProjectTest {
protected:
    CStoryImp& store = Store();

    Bytes WriteStream() {
        CDataBlockFile block;
        EXPECT_TRUE(WriteStoryStream(block));
        Bytes bytes;
        EXPECT_TRUE(block.SaveAndFree(bytes));
        return bytes;
    }

    // Takes the bytes by value, so each load has its own copy and a caller can load the same
    // constant bytes again and again. The answer is held in a local so that the block is detached
    // after a failed load as well as after a good one.
    bool ReadStream(Bytes bytes) {
        CDataBlockFile block;
        EXPECT_TRUE(block.AttachBinBlock(bytes));
        const bool read = ReadStoryStream(block);
        block.DetachBinBlock();
        return read;
    }

    void FillStore() { TAVRO::Test::FillSampleStory(store); }
};

TEST_F(StoryPersistenceTest, EmptyStoreStreamIsTypeVersionThreeZerosAndTheBook) {
    // The book is written even when nothing else exists. Its name and extension items are emptied
    // so that its record is fully known, while its id is read from the book because the test does
    // not set it.
    IStory::IDataStoryBook* book = store.GetStoryBook();
    book->SetName("");
    book->GetExtention()->Clear();
    const Bytes bytes = WriteStream();
    // After the header come the counts of paths, streams and stories, all 0, then the book's
    // record: id, name, number of listed stories and number of extension items.
    const Bytes expected =
        StoryStreamHeader().U32(0).U32(0).U32(0).Id(book->GetID()).Text("").U32(0).U32(0).Take();
    EXPECT_EQ(bytes, expected);
    // The expected stream above is built from StoryTypeId() and would follow any change to it.
    // These literal bytes pin the id itself, since a stream that starts with another id is refused
    // on load.
    const Bytes typeBytes = {0xCA, 0xE5, 0x78, 0x2D, 0x92, 0xC3, 0xCE, 0x60,
                             0xB9, 0xAA, 0x89, 0x1E, 0xE5, 0x6C, 0x88, 0x86};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), typeBytes);
}

TEST_F(StoryPersistenceTest, SaveThenLoadThroughTheProjectReproducesTheStore) {
    FillStore();
    const std::vector<std::string> before = Snapshot(store);
    ASSERT_TRUE(SaveStoryToProject());
    ExtensionItem item;
    item.id = StoryTypeId();
    ASSERT_TRUE(Service().GetItem(&item));
    // The item's version repeats the one inside the stream, and the stream is its single block.
    // The load depends on both: it refuses an item of version 100 and an item with two blocks.
    EXPECT_EQ(item.version, 101);
    EXPECT_TRUE(item.text1.empty() && item.text2.empty() && item.children.empty());
    ASSERT_EQ(item.blocks.size(), 1u);

    ASSERT_TRUE(store.DeleteAll());
    // The book is still there after DeleteAll, so it gets a different name to show that the load
    // restores the book's own fields and not just the objects.
    store.GetStoryBook()->SetName("changed");
    ASSERT_TRUE(LoadStoryFromProject());
    const std::vector<std::string> after = Snapshot(store);
    EXPECT_EQ(after, before);
    // A caption entry's Scratch is never saved.
    for (auto* stream : store.StreamIndex().InOrder()) {
        IStory::IDataCaptions* captions = nullptr;
        ASSERT_TRUE(stream->GetCaptions(0, &captions));
        // Mode is a saved field, so the sample's 2 comes back, while Scratch reads 0 after the
        // load.
        CaptionEntry entry;
        ASSERT_TRUE(captions->GetEntry(0, &entry));
        EXPECT_EQ(entry.Scratch, 0);
        EXPECT_EQ(entry.Mode, 2);
    }
}

TEST_F(StoryPersistenceTest, ExtensionItemsComeBackInGuidOrder) {
    IStory::IDataCameraPath* path = store.CreateCameraPath();
    // The items are set in the opposite order to the one expected below, so a container that kept
    // the order of insertion would fail the test.
    path->GetExtention()->SetItem(MakeItem(MakeGuid(2, 0x01)));
    path->GetExtention()->SetItem(MakeItem(MakeGuid(2)));
    // Copied before the reload, because the load empties the store first and the path pointer must
    // not be used after that.
    const GUID pathId = path->GetID();
    ASSERT_TRUE(ReadStream(WriteStream()));
    auto* loaded = store.PathIndex().Find(pathId);
    ASSERT_NE(loaded, nullptr);
    std::vector<GUID> ids;
    for (const auto& [id, item] : loaded->Extension().Items()) {
        ids.push_back(id);
        EXPECT_EQ(item, MakeItem(id));
    }
    EXPECT_THAT(ids, ElementsAre(MakeGuid(2), MakeGuid(2, 0x01)));
}

TEST_F(StoryPersistenceTest, AFailedRecordIsCountedAndTheOthersAreStillWritten) {
    FillStore();
    // The second path's extension item cannot be written; every other record can.
    auto paths = store.PathIndex().InOrder();
    const GUID badItem = paths[1]->Extension().Items().begin()->first;
    // Refuses the one item before anything of it is written and passes the others to the real
    // codec, so exactly one record fails.
    ON_CALL(host, WriteExtensionItem(_, _))
        .WillByDefault([&](const ExtensionItem& item, TAVRO::Tools::IDataStreamWrite* stream) {
            return item.id != badItem && TAVRO::Host::WriteExtensionItem(item, *stream);
        });
    CDataBlockFile block;
    StoryStreamCounts counts;
    EXPECT_FALSE(WriteStoryStream(block, &counts));
    // The counts are of whole records, not of objects or items: one item that cannot be written
    // costs its path's entire record, which leaves four of the five.
    EXPECT_EQ(counts.recordsTried, 5u);
    EXPECT_EQ(counts.recordsWritten, 4u);
    EXPECT_FALSE(SaveStoryToProject()) << "nothing reaches the project";
    ExtensionItem item;
    item.id = StoryTypeId();
    EXPECT_FALSE(Service().GetItem(&item));
}

// Objects deleted while a parent still listed them are no longer in the store: the save leaves
// them out of their parents' records without reading them, and everything else comes back.
TEST_F(StoryPersistenceTest, ListedObjectsDeletedSinceAreLeftOutOfTheSave) {
    IStory::IDataCameraPath* path = store.CreateCameraPath();
    IStory::IDataCameraPathPoint* point = store.CreateCameraPathPoint();
    IStory::IDataCameraPathPoint* goneP = store.CreateCameraPathPoint();
    // The objects to be deleted are put first in some lists and last in others, so the save has to
    // skip an entry both before and after the one it keeps.
    ASSERT_TRUE(path->InsertPoint(0, goneP) && path->InsertPoint(1, point));
    IStory::IDataCaptionsStream* stream = store.CreateCaptionsStream();
    IStory::IDataCaptions* captions = store.CreateCaptions();
    IStory::IDataCaptions* goneC = store.CreateCaptions();
    ASSERT_TRUE(stream->InsertCaptions(0, captions) && stream->InsertCaptions(1, goneC));
    IStory::IDataStory* story = store.CreateStory();
    IStory::IDataStory* goneS = store.CreateStory();
    IStory::IDataChannel* channel = store.CreateChannel();
    IStory::IDataChannel* goneCh = store.CreateChannel();
    ASSERT_TRUE(story->InsertChannel(0, goneCh) && story->InsertChannel(1, channel));
    IStory::IDataTimeWindow* window = store.CreateTimeWindow();
    IStory::IDataTimeWindow* goneW = store.CreateTimeWindow();
    ASSERT_TRUE(channel->InsertTimeWindow(0, window) && channel->InsertTimeWindow(1, goneW));
    IStory::IDataStoryBook* book = store.GetStoryBook();
    ASSERT_TRUE(book->InsertStory(0, goneS) && book->InsertStory(1, story));
    // Taken while the objects are alive, as the load replaces them all. The order is path 0, point
    // 1, stream 2, captions 3, story 4, channel 5, window 6, and the checks at the end use these
    // indexes.
    const GUID ids[] = {path->GetID(),  point->GetID(),   stream->GetID(), captions->GetID(),
                        story->GetID(), channel->GetID(), window->GetID()};
    ASSERT_TRUE(store.DeleteCameraPathPoint(goneP, false));
    ASSERT_TRUE(store.DeleteCaptions(goneC, false));
    ASSERT_TRUE(store.DeleteStory(goneS, true));
    ASSERT_TRUE(store.DeleteChannel(goneCh, true));
    ASSERT_TRUE(store.DeleteTimeWindow(goneW));

    // The stream has to be written while the parents still list the deleted objects. After the
    // removals below there would be nothing left for the save to skip.
    const Bytes bytes = WriteStream();
    // The load empties the store first, which fails on a listing of a deleted object: unlist
    // them (each removal fails, being a deletion of nothing).
    EXPECT_FALSE(path->RemovePoint(0));
    EXPECT_FALSE(stream->RemoveCaptions(1));
    EXPECT_FALSE(story->RemoveChannel(0));
    EXPECT_FALSE(channel->RemoveTimeWindow(1));
    EXPECT_FALSE(book->RemoveStory(0));
    ASSERT_TRUE(ReadStream(bytes));
    auto* loadedPath = store.PathIndex().Find(ids[0]);
    ASSERT_NE(loadedPath, nullptr);
    // A count of one together with the survivor's id at index 0 shows that the skipped entry left
    // neither a gap nor an empty record. The checks on the other parents work the same way.
    ASSERT_EQ(loadedPath->GetPointCount(), 1);
    IStory::IDataCameraPathPoint* loadedPoint = nullptr;
    ASSERT_TRUE(loadedPath->GetPoint(0, &loadedPoint));
    EXPECT_EQ(loadedPoint->GetID(), ids[1]);
    auto* loadedStream = store.StreamIndex().Find(ids[2]);
    ASSERT_NE(loadedStream, nullptr);
    ASSERT_EQ(loadedStream->GetCaptionsCount(), 1);
    IStory::IDataCaptions* loadedCaptions = nullptr;
    ASSERT_TRUE(loadedStream->GetCaptions(0, &loadedCaptions));
    EXPECT_EQ(loadedCaptions->GetID(), ids[3]);
    auto* loadedStory = store.StoryIndex().Find(ids[4]);
    ASSERT_NE(loadedStory, nullptr);
    ASSERT_EQ(loadedStory->GetChannelCount(), 1);
    IStory::IDataChannel* loadedChannel = nullptr;
    ASSERT_TRUE(loadedStory->GetChannel(0, &loadedChannel));
    EXPECT_EQ(loadedChannel->GetID(), ids[5]);
    ASSERT_EQ(loadedChannel->GetTimeWindowCount(), 1);
    IStory::IDataTimeWindow* loadedWindow = nullptr;
    ASSERT_TRUE(loadedChannel->GetTimeWindow(0, &loadedWindow));
    EXPECT_EQ(loadedWindow->GetID(), ids[6]);
    ASSERT_EQ(store.GetStoryBook()->GetStoryCount(), 1);
    IStory::IDataStory* listed = nullptr;
    ASSERT_TRUE(store.GetStoryBook()->GetStory(0, &listed));
    // Compares pointers and not ids: the book must list the very object that the index holds, not
    // a second story with the same id.
    EXPECT_EQ(listed, loadedStory);
}

TEST_F(StoryPersistenceTest, BookListingAnUnknownStoryFailsAndKeepsWhatWasRead) {
    const GUID pathId = MakeGuid(1);
    const GUID storyId = MakeGuid(2);
    // One path and one story without children, then a book that announces two stories. The first
    // id is the story just read and the second belongs to no record. Stories come before the book
    // in the stream, so an id that is not indexed by then cannot be resolved.
    const Bytes bytes = StoryStreamHeader()
                            .U32(1)
                            .Id(pathId)
                            .Text("p")
                            .U32(0)
                            .U32(0)
                            .U32(0)
                            .U32(1)
                            .Id(storyId)
                            .Text("s")
                            .U32(0)
                            .U32(0)
                            .Id(MakeGuid(3))
                            .Text("book")
                            .U32(2)
                            .Id(storyId)
                            .Id(MakeGuid(4))
                            .U32(0)
                            .Take();
    EXPECT_FALSE(ReadStream(bytes));
    EXPECT_TRUE(store.PathIndex().Contains(pathId));
    EXPECT_TRUE(store.StoryIndex().Contains(storyId));
    EXPECT_EQ(store.GetStoryBook()->GetID(), MakeGuid(3));
    EXPECT_EQ(store.GetStoryBook()->GetName(), "book");
    // The load fails at the second id, and the first listing, made before that, stays.
    EXPECT_EQ(store.GetStoryBook()->GetStoryCount(), 1);
}

TEST_F(StoryPersistenceTest, TwoPathsWithOneIdFailAtOnce) {
    const GUID pathId = MakeGuid(1);
    const GUID streamId = MakeGuid(2);
    // The second path is well formed in itself; only its id repeats. Unlike a record whose item
    // the host refuses, after which reading goes on, a repeated id ends the load, so the stream
    // record that follows never reaches the store.
    const Bytes bytes = StoryStreamHeader()
                            .U32(2)
                            .Id(pathId)
                            .Text("first")
                            .U32(0)
                            .U32(0)
                            .Id(pathId)
                            .Text("second")
                            .U32(0)
                            .U32(0)
                            .U32(1)
                            .Id(streamId)
                            .Text("stream")
                            .U32(0)
                            .U32(0)
                            .U32(0)
                            .Id(MakeGuid(3))
                            .Text("")
                            .U32(0)
                            .U32(0)
                            .Take();
    EXPECT_FALSE(ReadStream(bytes));
    ASSERT_TRUE(store.PathIndex().Contains(pathId));
    EXPECT_EQ(store.PathIndex().Find(pathId)->GetName(), "first");
    EXPECT_FALSE(store.StreamIndex().Contains(streamId)) << "nothing after the duplicate is read";
}

TEST_F(StoryPersistenceTest, AFailedRecordIsDroppedWithItsChildrenAndTheNextOneRead) {
    const GUID badPath = MakeGuid(1);
    const GUID goodPath = MakeGuid(2);
    const GUID keptPoint = MakeGuid(10);
    const GUID droppedPoint = MakeGuid(11);
    const ExtensionItem refused = MakeItem(MakeGuid(99));
    // The item is read in full before it is refused, which leaves the stream just past it. That is
    // why the next path's record can still be found; refusing without reading would leave the
    // item's bytes to be taken for the next record.
    ON_CALL(host, ReadExtensionItem(_, _))
        .WillByDefault([&](ExtensionItem& item, TAVRO::Tools::IDataStreamRead* stream) {
            return TAVRO::Host::ReadExtensionItem(item, *stream) && item.id != refused.id;
        });
    // Appends a whole point record: id, name, a double, two vectors, a double, a flag byte, a
    // third vector and the number of extension items, here 0.
    auto point = [](StreamBuilder& b, const GUID& id) -> StreamBuilder& {
        return b.Id(id)
            .Text("pt")
            .Double(1.0)
            .Vector(1, 2, 3)
            .Vector(4, 5, 6)
            .Double(0.5)
            .Byte(1)
            .Vector(0, 0, 1)
            .U32(0);
    };
    StreamBuilder b;
    StoryStreamHeader(b).U32(2);
    // The bad path's point comes before its items, so it has already been read when the refusal
    // comes. Dropping the path must therefore take the point out of the index as well.
    b.Id(badPath).Text("bad").U32(1);
    point(b, droppedPoint);
    b.U32(1).Item(refused); // the host refuses the path's only extension item
    b.Id(goodPath).Text("good").U32(1);
    point(b, keptPoint);
    b.U32(0);
    b.U32(0).U32(0).Id(MakeGuid(3)).Text("").U32(0).U32(0);
    EXPECT_FALSE(ReadStream(b.Take()));
    EXPECT_FALSE(store.PathIndex().Contains(badPath));
    EXPECT_FALSE(store.PointIndex().Contains(droppedPoint));
    ASSERT_TRUE(store.PathIndex().Contains(goodPath));
    EXPECT_TRUE(store.PointIndex().Contains(keptPoint));
    EXPECT_EQ(store.PathIndex().Find(goodPath)->GetPointCount(), 1);
    EXPECT_EQ(store.GetStoryBook()->GetID(), MakeGuid(3)) << "the book was still read";
}

TEST_F(StoryPersistenceTest, ItemOfVersion100IsRefusedBeforeClearing) {
    IStory::IDataCameraPath* path = store.CreateCameraPath();
    const GUID pathId = path->GetID();
    ExtensionItem item;
    item.id = StoryTypeId();
    item.version = 100;
    // The block is a valid stream, so the version is the only ground for refusal. The surviving
    // path shows that the item is checked before the store is emptied.
    item.blocks.push_back(WriteStream());
    ASSERT_TRUE(Service().SetItem(&item));
    EXPECT_FALSE(LoadStoryFromProject());
    EXPECT_TRUE(store.PathIndex().Contains(pathId));

    // The version is now right and the first block is still valid, which leaves the number of
    // blocks, two, as the only thing wrong.
    item.version = 101;
    item.blocks.push_back(Bytes{});
    ASSERT_TRUE(Service().SetItem(&item));
    EXPECT_FALSE(LoadStoryFromProject()) << "two blocks";
    EXPECT_TRUE(store.PathIndex().Contains(pathId));

    ASSERT_TRUE(Service().RemoveItem(&item.id));
    EXPECT_FALSE(LoadStoryFromProject()) << "no story item";
    EXPECT_TRUE(store.PathIndex().Contains(pathId));
}

TEST_F(StoryPersistenceTest, AForeignTypeIdIsRefusedAfterClearing) {
    IStory::IDataCameraPath* path = store.CreateCameraPath();
    const GUID pathId = path->GetID();
    Bytes bytes = WriteStream();
    // Flipping all the bits of the first byte is certain to change the type id. The item around
    // the stream is in order, so the load gets past the item's checks, empties the store and fails
    // only on the stream's first value. The old path is gone by then.
    bytes[0] ^= 0xFF;
    ExtensionItem item;
    item.id = StoryTypeId();
    item.version = 101;
    item.blocks.push_back(bytes);
    ASSERT_TRUE(Service().SetItem(&item));
    EXPECT_FALSE(LoadStoryFromProject());
    EXPECT_FALSE(store.PathIndex().Contains(pathId));
}

TEST_F(StoryPersistenceTest, CountsBeyondTheBytesEndTheLoadWithoutLooping) {
    // The counts run out before any extension item is reached, so a single call to the host would
    // mean that reading went on past the end.
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(0);
    // The same count of 4294967295 in three places: paths with no bytes behind them, streams with
    // five bytes, which is less than one 16-byte id, and the points of a path that has its id and
    // name.
    for (const Bytes& bytes :
         {StoryStreamHeader().U32(0xFFFFFFFF).Take(),
          StoryStreamHeader().U32(0).U32(0xFFFFFFFF).Raw(Bytes(5, 0)).Take(),
          StoryStreamHeader().U32(1).Id(MakeGuid(1)).Text("").U32(0xFFFFFFFF).Take()}) {
        EXPECT_FALSE(ReadStream(bytes));
    }
}

TEST_F(StoryPersistenceTest, TheSameStoryLoadsAgainAfterAFailedLoadAndWithUnlistedStories) {
    FillStore();
    // A story outside the book, with a channel of its own. A load that cleared only what the book
    // lists would leave both behind, and their ids would collide with the ones being read.
    IStory::IDataStory* unlisted = store.CreateStory();
    unlisted->InsertChannel(0, store.CreateChannel());
    const Bytes bytes = WriteStream();
    const std::vector<std::string> before = Snapshot(store);
    // A cut inside the book record: every story is indexed, none listed.
    EXPECT_FALSE(ReadStream(Bytes(bytes.begin(), bytes.end() - 30)));
    // The first round has to clear what the cut load left behind, the second what a complete load
    // left. Leftovers from either would make an id appear twice and fail the load.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(ReadStream(bytes)) << load;
        EXPECT_EQ(Snapshot(store), before) << load;
    }
}

TEST_F(StoryPersistenceTest, ABookListingAStoryOfTheNullIdStopsWhenTheBytesEnd) {
    // The null id of an exhausted read finds this story; the book must not list it four billion
    // times.
    const Bytes bytes = StoryStreamHeader()
                            .U32(0)
                            .U32(0)
                            .U32(1)
                            .Id(TAVRO::Platform::kNullGuid)
                            .Text("")
                            .U32(0)
                            .U32(0)
                            .Id(MakeGuid(3))
                            .Text("")
                            .U32(0xFFFFFFFF)
                            .Id(TAVRO::Platform::kNullGuid)
                            .Take();
    EXPECT_FALSE(ReadStream(bytes));
    // The one listing that has bytes behind it is kept, and the announced count has no further
    // effect.
    EXPECT_EQ(store.GetStoryBook()->GetStoryCount(), 1);
}

// Objects taken out of their lists (detached, or their parent deleted without cascade) stay
// indexed under the ids that the saved story holds; reloading it gives back exactly what was saved.
TEST_F(StoryPersistenceTest, ReloadAfterObjectsWereDetachedGivesBackWhatWasSaved) {
    FillStore();
    IStory::IDataStory* unlisted = store.CreateStory();
    unlisted->InsertChannel(0, store.CreateChannel());
    const std::vector<std::string> before = Snapshot(store);
    ASSERT_TRUE(SaveStoryToProject());

    // Each step below leaves different orphans in the index: points of a path that stays, points
    // of a path that goes, captions, time windows, and the channel of the unlisted story.
    auto paths = store.PathIndex().InOrder();
    ASSERT_TRUE(paths[0]->DetachAllPoints());
    ASSERT_TRUE(store.DeleteCameraPath(paths[1], false));
    ASSERT_TRUE(store.StreamIndex().InOrder().front()->DetachAllCaptions());
    IStory::IDataStory* listed = nullptr;
    ASSERT_TRUE(store.GetStoryBook()->GetStory(0, &listed));
    IStory::IDataChannel* channel = nullptr;
    ASSERT_TRUE(listed->GetChannel(0, &channel));
    ASSERT_TRUE(channel->DetachAllTimeWindows());
    ASSERT_TRUE(store.DeleteStory(unlisted, false));

    ASSERT_TRUE(LoadStoryFromProject());
    EXPECT_EQ(Snapshot(store), before);
    // The snapshot cannot see orphans, so equality alone would not reveal any that survived.
    // Loading twice more would, because a leftover id would collide with the saved one.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(LoadStoryFromProject()) << "again " << load;
        EXPECT_EQ(Snapshot(store), before);
    }
}

TEST_F(StoryPersistenceTest, AStoryThatCannotBeWrittenFailsTheProjectSave) {
    FillStore();
    const GUID projectId = MakeGuid(0x701);
    // This save goes through with the same store, so the failure further down can only come from
    // the item added in between.
    SaveToFile(SingleProject(), projectId, "good");
    // Nested deeper than the host's item codec writes: the path's record cannot be written.
    ExtensionItem deep = MakeItem(MakeGuid(0x777));
    // Each round wraps the item so far in a new parent, so 70 rounds around the first item give 71
    // levels.
    for (int depth = 0; depth < 70; ++depth) {
        ExtensionItem parent = MakeItem(MakeGuid(0x777));
        parent.children.push_back(deep);
        deep = parent;
    }
    store.PathIndex().InOrder().front()->GetExtention()->SetItem(deep);
    // Made after the good save, so it records only the failing one. The announcement before the
    // save is the single code expected; nothing that would follow a completed save may appear.
    CodeRecorder recorder;
    CDataBlockFile block;
    EXPECT_FALSE(SingleProject().SaveProject(&projectId, &block));
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_SAVE));
}

TEST_F(StoryPersistenceTest, ABookListingOneStoryTwiceIsRefused) {
    const GUID storyId = MakeGuid(2);
    const Bytes bytes = StoryStreamHeader()
                            .U32(0)
                            .U32(0)
                            .U32(1)
                            .Id(storyId)
                            .Text("s")
                            .U32(0)
                            .U32(0)
                            .Id(MakeGuid(3))
                            .Text("book")
                            .U32(2)
                            .Id(storyId)
                            .Id(storyId)
                            .U32(0)
                            .Take();
    EXPECT_FALSE(ReadStream(bytes));
    // The first listing stands and the second is refused, so 1 of the announced 2 remains. With
    // both in place, DeleteAll would come to the same story twice.
    EXPECT_EQ(store.GetStoryBook()->GetStoryCount(), 1);
    EXPECT_TRUE(store.DeleteAll()) << "the story is deleted once";
    EXPECT_FALSE(store.StoryIndex().Contains(storyId));
}

// A read stream that is no block file, over a block file's bytes: the reading of any other
// stream, one call through the table per value.
class ForwardingStream : public TAVRO::Tools::IDataStreamRead {
public:
    // Holds only a reference, so the block must outlive this object. The two share one read
    // position, which is why the test can ask the block for the position whichever of them was
    // read.
    explicit ForwardingStream(CDataBlockFile& block) : block_(block) {}
    unsigned GetPosition() const override { return block_.GetPosition(); }
    unsigned Length() const override { return block_.Length(); }
    bool ReadBuffer(void* data, unsigned size) override { return block_.ReadBuffer(data, size); }
    bool ReadID(GUID& id) override { return block_.ReadID(id); }
    bool ReadID(int& id) override { return block_.ReadID(id); }
    bool Read(unsigned int& value) override { return block_.Read(value); }
    bool Read(unsigned long long& value) override { return block_.Read(value); }
    bool Read(unsigned long& value) override { return block_.Read(value); }
    bool Read(std::string& value) override { return block_.Read(value); }
    bool Read(float& value) override { return block_.Read(value); }
    bool Read(double& value) override { return block_.Read(value); }
    bool Read(bool& value) override { return block_.Read(value); }
    bool Read(int& value) override { return block_.Read(value); }

private:
    CDataBlockFile& block_;
};

// The snapshot with every id that `bytes` do not hold (a fresh one, kept where a record's id could
// not be read) written as {fresh}.
std::vector<std::string> WithFreshIdsMasked(std::vector<std::string> lines, const Bytes& bytes) {
    const std::regex guidText("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    // Rebuilds each line in a separate string, since the matches and the position kept in from are
    // iterators into the line and must stay valid until its end. A line without ids is copied
    // unchanged.
    for (std::string& line : lines) {
        std::string masked;
        auto from = line.cbegin();
        for (std::sregex_iterator it(line.begin(), line.end(), guidText), end; it != end; ++it) {
            GUID id{};
            EXPECT_TRUE(TAVRO::Platform::GuidFromString(it->str(), id));
            // Looks for the id's 16 bytes as they lie in memory, at any offset of the stream. This
            // works because ids are stored in the stream in that same layout.
            const auto* idBytes = reinterpret_cast<const unsigned char*>(&id);
            const bool held =
                std::search(bytes.begin(), bytes.end(), idBytes, idBytes + 16) != bytes.end();
            masked.append(from, (*it)[0].first).append(held ? it->str() : "{fresh}");
            from = (*it)[0].second;
        }
        // The tail after the last id is appended before the assignment overwrites the line that
        // from points into.
        line = masked.append(from, line.cend());
    }
    return lines;
}

// A block file's bytes are decoded in place; any other stream value by value. Both load the same
// store from every cut and every corruption of a saved story, give the same answer and leave the
// stream at the same position.
TEST_F(StoryPersistenceTest, ABlockFileAndAnyOtherStreamLoadAlike) {
    FillStore();
    const Bytes saved = WriteStream();
    struct Outcome {
        bool read = false;
        unsigned position = 0;
        std::vector<std::string> snapshot;
    };
    auto load = [&](Bytes bytes, bool asBlock) {
        CDataBlockFile block;
        EXPECT_TRUE(block.AttachBinBlock(bytes));
        ForwardingStream other(block);
        Outcome outcome;
        outcome.read = asBlock ? ReadStoryStream(block) : ReadStoryStream(other);
        // The position has to be read before the block is detached. The snapshot can wait, since
        // the store does not depend on the block.
        outcome.position = block.GetPosition();
        block.DetachBinBlock();
        outcome.snapshot = Snapshot(store);
        return outcome;
    };
    std::vector<Bytes> inputs = {saved};
    // Lengths 0, 3, 6 and so on, starting with an empty stream. Any four-byte value has one of
    // these cuts strictly inside it: a count at offset 20 is cut at 21.
    for (size_t cut = 0; cut < saved.size(); cut += 3) {
        inputs.emplace_back(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    // A flipped low bit makes a bool byte 2 or 3; a flipped high byte a length or count far too
    // large.
    for (size_t at = 0; at < saved.size(); ++at) {
        Bytes corrupt = saved;
        corrupt[at] ^= (at % 3 == 0) ? 0x80 : 0x02;
        inputs.push_back(std::move(corrupt));
    }
    size_t wholeLoads = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Outcome block = load(inputs[i], true);
        const Outcome other = load(inputs[i], false);
        ASSERT_EQ(block.read, other.read) << "input " << i;
        ASSERT_EQ(block.position, other.position) << "input " << i;
        // Masking runs a pattern over each line and searches the whole stream for each id, so it
        // is done only when the plain snapshots differ. Fresh ids differ from one load to the next
        // and must not count as a difference.
        if (block.snapshot != other.snapshot) {
            ASSERT_EQ(WithFreshIdsMasked(block.snapshot, inputs[i]),
                      WithFreshIdsMasked(other.snapshot, inputs[i]))
                << "input " << i;
        }
        wholeLoads += block.read ? 1 : 0;
    }
    EXPECT_EQ(load(saved, true).position, saved.size()) << "the whole stream is read";
    // The two bounds keep the comparison meaningful: two readers that refused everything, or
    // accepted everything, would also agree with each other.
    EXPECT_GE(wholeLoads, 1u);
    EXPECT_LT(wholeLoads, inputs.size()) << "some inputs must fail";
}

TEST_F(StoryPersistenceTest, ProjectSaveStoresTheStoryAndProjectLoadRebuildsIt) {
    FillStore();
    const std::vector<std::string> before = Snapshot(store);
    const GUID projectId = MakeGuid(0x700);
    SaveToFile(SingleProject(), projectId, "with-story");
    // The store and the project are emptied separately, so the story compared below has to come
    // from the file and not from what either still held in memory.
    ASSERT_TRUE(store.DeleteAll());
    SingleProject().ClearProject();
    ASSERT_TRUE(LoadFromFile(SingleProject(), projectId, "with-story"));
    EXPECT_EQ(Snapshot(store), before);
}

} // namespace
} // namespace TAVRO::Test
