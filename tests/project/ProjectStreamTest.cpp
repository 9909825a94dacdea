// The saved form of a project: SaveProject and LoadProject field by field, the version rules, the
// bus codes, and file-cached items that stay in the saved data until fetched.

#include "ProjectTestSupport.h"

#include "project/ProjectConstants.h"
#include "project/ProjectLayerServices.h"

#include <TAVRO/APP/IError.h>
#include <TAVRO/PLATFORM/FileHandle.h>

#include <cerrno>

namespace TAVRO::Test {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::Return;

// Builds projects in memory, saves them through SaveProject and checks the result twice: as raw
// bytes at computed offsets, and as a second project that LoadProject fills from the same bytes.
// SaveToFile also registers the written file under the project id, so a loaded project can later
// have the mock host open it and fetch file-cached items. The tests for refused input skip the
// save and feed LoadBytes a stream built by hand. ItemIds and SectionStart parse a saved stream
// without the project service, so the checks do not depend on the loader under test.
class ProjectStreamTest : public ProjectTest {
protected:
    // The ids of the in-memory items of a saved project, in stream order.
    static std::vector<GUID> ItemIds(const Bytes& bytes) {
        std::vector<GUID> ids;
        SkipItems(bytes, &ids);
        return ids;
    }
    // The offset of the cache section of a saved project.
    static size_t SectionStart(const Bytes& bytes) { return SkipItems(bytes, nullptr); }

    // Used for saving, loading and the registration in savedProjects alike. The host looks a saved
    // file up by this id, so a load under another id would leave the cached items unreachable.
    const GUID projectId = MakeGuid(0x500);

private:
    // Walks the header and the in-memory items, then returns the position it stopped at, which is
    // where the cache section begins. The bytes are a by-value copy, because the block attaches to
    // a mutable buffer while callers hold const ones. Items are read with the codec function
    // directly, not through the mock host, so these reads never count towards a test's
    // expectations on ReadExtensionItem.
    static size_t SkipItems(Bytes bytes, std::vector<GUID>* ids) {
        CDataBlockFile block;
        EXPECT_TRUE(block.AttachBinBlock(bytes));
        unsigned long version = 0;
        unsigned long count = 0;
        EXPECT_TRUE(block.Read(version) && block.Read(count));
        for (unsigned long i = 0; i < count; ++i) {
            ExtensionItem item;
            EXPECT_TRUE(TAVRO::Host::ReadExtensionItem(item, block));
            if (ids != nullptr) {
                ids->push_back(item.id);
            }
        }
        const size_t position = block.GetPosition();
        block.DetachBinBlock();
        return position;
    }
};

TEST_F(ProjectStreamTest, WithoutCachedItemsTheStreamEndsWithAnEmptyCacheSection) {
    const ExtensionItem a = MakeItem(MakeGuid(2));
    const ExtensionItem b = MakeItem(MakeGuid(1));
    // Stored in the order 2, 1, 2, so the order 1, 2 found in the stream comes from sorting and
    // not from insertion.
    ASSERT_TRUE(SingleProject().SetItem(&a));
    ASSERT_TRUE(SingleProject().SetItem(&b));
    ASSERT_TRUE(SingleProject().SetItem(&a)) << "stored twice, counted once";

    const Bytes bytes = SaveToFile(SingleProject(), projectId, "plain");
    // The smallest possible size: 8 bytes of version and count plus 16 bytes of empty cache
    // section. It is asserted because U32At does no bounds check of its own.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(U32At(bytes, 0), 101u);
    EXPECT_EQ(U32At(bytes, 4), 3u) << "a, b and the story's item";

    // The items in GUID order, then the cache section: 100, the table position, N = 0, M = 0.
    EXPECT_THAT(ItemIds(bytes), ElementsAre(MakeGuid(1), MakeGuid(2), StandInStoryItemId()));
    const size_t section = SectionStart(bytes);
    ASSERT_EQ(bytes.size(), section + 16);
    EXPECT_EQ(U32At(bytes, section), 100u);
    EXPECT_EQ(U32At(bytes, section + 4), section + 12) << "points at the next field, M";
    EXPECT_EQ(U32At(bytes, section + 8), 0u);
    EXPECT_EQ(U32At(bytes, section + 12), 0u);
    GUID id{};
    // SaveProject takes on the id it was given: the project now reports it although nothing else
    // set it.
    SingleProject().GetProjectId(&id);
    EXPECT_EQ(id, projectId);
}

TEST_F(ProjectStreamTest, CachedItemsAreSavedWithATableOfWhereTheyLie) {
    const ExtensionItem first = MakeCachedItem(MakeGuid(1), 300, 1);
    const ExtensionItem second = MakeCachedItem(MakeGuid(2), 500, 2);
    // Stored in reverse, so the table order checked below has to come from the GUIDs.
    ASSERT_TRUE(SingleProject().SetItem(&second));
    ASSERT_TRUE(SingleProject().SetItem(&first));

    const Bytes bytes = SaveToFile(SingleProject(), projectId, "cached");
    const size_t section = SectionStart(bytes);
    EXPECT_EQ(U32At(bytes, section), 100u);
    // The stored table position is absolute from the start of the file. It leads to the count M,
    // and the records begin 4 bytes later, so the total size is m + 4 + 2 records.
    const size_t m = U32At(bytes, section + 4);
    EXPECT_EQ(U32At(bytes, section + 8), 2u) << "N, the entries at save time";
    ASSERT_EQ(bytes.size(), m + 4 + 2 * kCacheTableRecordSize);
    EXPECT_EQ(U32At(bytes, m), 2u);

    const ExtensionItem expected[] = {first, second};
    // The first cached item starts right after the three fields of the section header (version,
    // table position, N), hence section + 12.
    uint32_t previousEnd = static_cast<uint32_t>(section + 12);
    for (size_t r = 0; r < 2; ++r) {
        // A record is 40 bytes: item id at 0, project id at 16, offset at 32, length at 36. For r
        // = 1 the record starts at m + 44 and its offset field lies at m + 76.
        const size_t record = m + 4 + r * kCacheTableRecordSize;
        EXPECT_EQ(GuidAt(bytes, record), expected[r].id);
        EXPECT_EQ(GuidAt(bytes, record + 16), projectId);
        const uint32_t offset = U32At(bytes, record + 32);
        const uint32_t length = U32At(bytes, record + 36);
        // Each item must begin where the one before it ended, which rules out gaps and overlaps.
        EXPECT_EQ(offset, previousEnd);
        previousEnd = offset + length;
        Bytes itemBytes(bytes.begin() + offset, bytes.begin() + offset + length);
        CDataBlockFile block;
        ASSERT_TRUE(block.AttachBinBlock(itemBytes));
        ExtensionItem read;
        ASSERT_TRUE(TAVRO::Host::ReadExtensionItem(read, block));
        // The item must use up exactly the recorded length; a length too large would still decode
        // to an equal item, and this check catches it.
        EXPECT_EQ(block.GetPosition(), length);
        EXPECT_EQ(read, expected[r]);
        block.DetachBinBlock();
    }
    EXPECT_EQ(previousEnd, m) << "the table follows the last item directly";
    ASSERT_NE(SingleProject().Cache().FindEntry(first.id), nullptr);
    // The entry still names the temporary file, so later fetches go on reading from there and not
    // from the project file just written.
    EXPECT_EQ(SingleProject().Cache().FindEntry(first.id)->fileId, kTempDataFileId)
        << "saving does not change the cache";
}

// Items in the cache's own temporary file go into the project file as the bytes they are, not
// read; items of a loaded project are read (and checked) before they are written again.
TEST_F(ProjectStreamTest, TemporaryFileItemsAreCopiedUnreadAndLoadedOnesRead) {
    const ExtensionItem cached = MakeCachedItem(MakeGuid(1), 70000, 3);
    ASSERT_TRUE(SingleProject().SetItem(&cached));
    // The expectation counts calls and gives no action, so a call would still run the fixture's
    // default, the real codec. It has to be set before the save it watches.
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(0);
    const Bytes saved = SaveToFile(SingleProject(), projectId, "copied");
    // Checks the count now and drops the expectation, so the next one starts afresh. The ON_CALL
    // defaults survive this call, and the later saves and loads depend on them.
    testing::Mock::VerifyAndClearExpectations(&host);

    CProjectSingleImp loaded;
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "copied"));
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(1);
    // The load did not open the saved data, so this save has to. SaveToFile moves the registration
    // to "again" after SaveProject returns, which means the host still opens "copied" while the
    // item is being read.
    const Bytes again = SaveToFile(loaded, projectId, "again");
    testing::Mock::VerifyAndClearExpectations(&host);
    EXPECT_EQ(again, saved);
    ExtensionItem got;
    got.id = cached.id;
    ASSERT_TRUE(loaded.GetItem(&got));
    EXPECT_EQ(got, cached);
}

// A loaded project with items stored since: its own items, in runs between the loaded ones, are
// copied unread, the loaded ones read and written, all in GUID order, one after another; a
// stream that is no file gets the same bytes, every item read and written.
TEST_F(ProjectStreamTest, OwnItemsBetweenLoadedOnesKeepGuidOrder) {
    std::vector<ExtensionItem> items;
    for (uint32_t k = 1; k <= 6; ++k) {
        // The block sizes run from 1013 to 6013 bytes and the fill bytes differ, so an item read
        // from the wrong offset cannot pass for the right one.
        items.push_back(MakeCachedItem(MakeGuid(k), 1000 * k + 13, static_cast<uint8_t>(k)));
    }
    for (uint32_t k : {2u, 5u}) {
        ASSERT_TRUE(SingleProject().SetItem(&items[k - 1]));
    }
    SaveToFile(SingleProject(), projectId, "loaded");
    CProjectSingleImp project;
    ASSERT_TRUE(LoadFromFile(project, projectId, "loaded"));
    // Items 2 and 5 came from the loaded file and these four are new, stored out of order. In GUID
    // order the save meets the runs {1}, {3, 4} and {6}, with the loaded items 2 and 5 between
    // them.
    for (uint32_t k : {6u, 1u, 3u, 4u}) {
        ASSERT_TRUE(project.SetItem(&items[k - 1]));
    }

    // Two reads, one each for the loaded items 2 and 5. A third would mean that one of the
    // project's own items was decoded instead of copied.
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(2);
    const Bytes bytes = SaveToFile(project, projectId, "mixed");
    testing::Mock::VerifyAndClearExpectations(&host);
    const size_t section = SectionStart(bytes);
    const size_t m = U32At(bytes, section + 4);
    ASSERT_EQ(bytes.size(), m + 4 + items.size() * kCacheTableRecordSize);
    ASSERT_EQ(U32At(bytes, m), items.size());
    uint32_t previousEnd = static_cast<uint32_t>(section + 12);
    for (size_t r = 0; r < items.size(); ++r) {
        const size_t record = m + 4 + r * kCacheTableRecordSize;
        EXPECT_EQ(GuidAt(bytes, record), items[r].id);
        const uint32_t offset = U32At(bytes, record + 32);
        const uint32_t length = U32At(bytes, record + 36);
        EXPECT_EQ(offset, previousEnd) << r;
        // Asserted before the iterators below are formed, since a record reaching past the table
        // could otherwise point outside the buffer.
        ASSERT_LE(offset + length, m);
        previousEnd = offset + length;
        Bytes itemBytes(bytes.begin() + offset, bytes.begin() + offset + length);
        CDataBlockFile block;
        ASSERT_TRUE(block.AttachBinBlock(itemBytes));
        ExtensionItem read;
        ASSERT_TRUE(TAVRO::Host::ReadExtensionItem(read, block));
        EXPECT_EQ(block.GetPosition(), length) << r;
        EXPECT_EQ(read, items[r]) << r;
        block.DetachBinBlock();
    }
    EXPECT_EQ(previousEnd, m);

    // All six items go through the host this time, because raw copying applies to a file target
    // and this target is a block in memory.
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(static_cast<int>(items.size()));
    Bytes inBlock;
    CDataBlockFile block;
    ASSERT_TRUE(block.AttachBinBlock(inBlock));
    ASSERT_TRUE(project.SaveProject(&projectId, &block));
    // The block is detached before the comparison, so inBlock holds the finished stream when it is
    // read.
    ASSERT_TRUE(block.DetachBinBlock());
    EXPECT_EQ(inBlock, bytes);
}

TEST_F(ProjectStreamTest, SaveThenLoadKeepsCachedItemsOnDiskUntilFetched) {
    const ExtensionItem memory = MakeItem(MakeGuid(9), "", 4, {Bytes{1, 2, 3}});
    const ExtensionItem cached = MakeCachedItem(MakeGuid(1), 1000, 5);
    ASSERT_TRUE(SingleProject().SetItem(&memory));
    ASSERT_TRUE(SingleProject().SetItem(&cached));
    SaveToFile(SingleProject(), projectId, "round-trip");

    CProjectSingleImp loaded;
    // Loading takes in the table and nothing of the cached items themselves, so the host must not
    // be asked for the saved data yet.
    EXPECT_CALL(host, OpenProjectDataFile(_, _)).Times(0);
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "round-trip"));
    EXPECT_EQ(loaded.Items().at(memory.id), memory);
    // A cached item is known through the cache after a load and is absent from Items(), which
    // holds the in-memory ones. Code that looks in Items() alone would miss it.
    EXPECT_EQ(loaded.Items().count(cached.id), 0u);
    ASSERT_NE(loaded.Cache().FindSlot(projectId), nullptr);
    // The slot is found by the project id and marked as project data, which sets it apart from the
    // cache's temporary file.
    EXPECT_EQ(loaded.Cache().FindSlot(projectId)->kind, DataFileSlot::kProjectData);
    testing::Mock::VerifyAndClearExpectations(&host);

    // Two fetches, one open: the first fetch opens the file and the second reuses it.
    EXPECT_CALL(host, OpenProjectDataFile(_, _)).Times(1);
    for (int fetch = 0; fetch < 2; ++fetch) {
        ExtensionItem got;
        got.id = cached.id;
        ASSERT_TRUE(loaded.GetItem(&got));
        EXPECT_EQ(got, cached);
    }
}

TEST_F(ProjectStreamTest, FetchFailsWhenTheHostCannotOpenTheSavedData) {
    const ExtensionItem cached = MakeCachedItem(MakeGuid(1));
    ASSERT_TRUE(SingleProject().SetItem(&cached));
    SaveToFile(SingleProject(), projectId, "unopenable");
    CProjectSingleImp loaded;
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "unopenable"));
    // Two fetches, two attempts: a failed open is not remembered, so a file that becomes available
    // later can still be fetched.
    EXPECT_CALL(host, OpenProjectDataFile(_, _)).Times(2).WillRepeatedly(Return(false));
    for (int fetch = 0; fetch < 2; ++fetch) {
        ExtensionItem got;
        got.id = cached.id;
        EXPECT_FALSE(loaded.GetItem(&got));
        // A failed fetch must leave the caller's item without blocks, so nothing partial can be
        // taken for data.
        EXPECT_TRUE(got.blocks.empty());
    }
}

TEST_F(ProjectStreamTest, ASaveSkipsCachedItemsWhoseSavedDataIsMissing) {
    const ExtensionItem cached = MakeCachedItem(MakeGuid(1));
    ASSERT_TRUE(SingleProject().SetItem(&cached));
    SaveToFile(SingleProject(), projectId, "gone");
    CProjectSingleImp loaded;
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "gone"));
    // Later ON_CALL settings take precedence, so this replaces the fixture's default for the rest
    // of the test.
    ON_CALL(host, OpenProjectDataFile(_, _)).WillByDefault(Return(false));
    CDataBlockFile block;
    // The save succeeds although its one cached item cannot be reached. That holds for saved data
    // that cannot be opened; data that opens but does not match its table makes a save fail.
    EXPECT_TRUE(loaded.SaveProject(&projectId, &block));
}

// A damaged table: an offset that points at another item, or past the end of the saved data
// (after a fetch that left the file at another item's start), is a failed fetch, never another
// item's data; a save of the damaged project fails rather than leave the item out.
TEST_F(ProjectStreamTest, ADamagedTableOffsetFailsTheFetchAndTheSave) {
    // Same block size and equally long texts, so the three items take up the same space. A record
    // redirected to another item still has a fitting length, and the item's id has to give the
    // mistake away.
    const ExtensionItem items[] = {MakeCachedItem(MakeGuid(1), 100, 1),
                                   MakeCachedItem(MakeGuid(2), 100, 2),
                                   MakeCachedItem(MakeGuid(3), 100, 3)};
    for (const ExtensionItem& item : items) {
        ASSERT_TRUE(SingleProject().SetItem(&item));
    }
    const Bytes bytes = SaveToFile(SingleProject(), projectId, "intact");
    // Follows the table position field to M and steps over its 4 bytes, giving the start of record
    // 0.
    const size_t table = U32At(bytes, SectionStart(bytes) + 4) + 4;
    auto offsetOf = [&](size_t record) { return U32At(bytes, table + record * 40 + 32); };
    struct Case {
        const char* name;
        uint32_t offset;
    };
    // offsetOf(2) reads the field at table + 112, the offset of the third item.
    const Case cases[] = {{"another item's", offsetOf(2)}, {"past the end", 0x7FFFFFF0u}};
    for (const Case& c : cases) {
        Bytes damaged = bytes;
        // Overwrites the offset of record 0, which belongs to the item with the lowest GUID. Its
        // ids and length stay as they were.
        std::memcpy(&damaged[table + 32], &c.offset, 4);
        WriteWholeFile(SavedPath("damaged"), damaged);
        // SaveToFile did not write this file, so it is registered by hand; otherwise the host
        // would open the intact one.
        savedProjects[TAVRO::Platform::GuidToString(projectId)] = SavedPath("damaged");
        CProjectSingleImp loaded;
        ASSERT_TRUE(LoadFromFile(loaded, projectId, "damaged")) << c.name;
        ExtensionItem second;
        second.id = items[1].id;
        // This fetch comes first on purpose. Reading the second item leaves the file positioned
        // where the third begins, so if a failed seek to the damaged offset went unnoticed, the
        // next read would return the third item.
        ASSERT_TRUE(loaded.GetItem(&second)) << c.name;
        ExtensionItem first;
        first.id = items[0].id;
        EXPECT_FALSE(loaded.GetItem(&first)) << c.name;
        EXPECT_TRUE(first.blocks.empty()) << c.name;
        CDataBlockFile block;
        EXPECT_FALSE(loaded.SaveProject(&projectId, &block)) << c.name;
    }
}

TEST_F(ProjectStreamTest, BusCodesBracketSaveAndLoad) {
    // The recorder listens from its construction to its destruction, so it has to exist before the
    // save for the first code to be caught.
    CodeRecorder recorder;
    SaveToFile(SingleProject(), projectId, "codes");
    CProjectSingleImp loaded;
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "codes"));
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_SAVE, PROJECT_AFTER_SAVE,
                                            PROJECT_BEFORE_LOAD, PROJECT_AFTER_LOAD));
}

// A handler that throws at PROJECT_BEFORE_SAVE: the bus still calls the next listener, but the
// save fails without writing, and the error object names the handler's listener and the text.
TEST_F(ProjectStreamTest, AHandlerThatThrowsBeforeTheSaveFailsIt) {
    // Throws at a single code and returns false for the others, leaving them unhandled for the
    // listeners after it.
    class Thrower final : public IMessageHandler {
    public:
        bool OnMessage(MessageRecord* message, const MessageListener*) override {
            if (message->code == PROJECT_BEFORE_SAVE) {
                throw std::runtime_error("no room for my item");
            }
            return false;
        }
    } thrower;
    MessageListener listener;
    listener.name = "thrower";
    listener.channels = {APP_CHANNEL};
    listener.handler = &thrower;
    IMessage* bus = TAVRO::APP::Services::Message();
    // Registered ahead of the recorder, so a code that reaches the recorder shows that delivery
    // went on after the exception.
    ASSERT_TRUE(bus->RegisterListener(&listener));
    CodeRecorder recorder;
    IError* error = TAVRO::APP::Services::Error();
    // Text set beforehand shows that the failure is appended on a new line and does not replace
    // what was there.
    error->SetError("earlier: kept", nullptr, false);
    CDataFile file;
    ASSERT_EQ(file.Open(SavedPath("thrown").c_str(), 0x1002), 1u);

    EXPECT_FALSE(SingleProject().SaveProject(&projectId, &file));

    // The handler is a local object, so its listener has to leave the bus before the test returns.
    bus->UnregisterListener(&listener.id);
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_SAVE)) << "the next listener heard it";
    EXPECT_EQ(file.Length(), 0u) << "nothing was written";
    std::string text;
    error->GetError(text, nullptr);
    EXPECT_THAT(text, testing::StartsWith("earlier: kept\n"));
    EXPECT_THAT(text, testing::HasSubstr("the handler of listener \"thrower\" threw at "
                                         "PROJECT_BEFORE_SAVE: no room for my item"));
    // The error object outlives this test and the fixture's reset does not clear it, so the text
    // is removed here to keep it out of later tests.
    error->SetError("", nullptr, false);
}

TEST_F(ProjectStreamTest, AFailedSaveSendsNoAfterCodeAndKeepsTheItems) {
    const ExtensionItem item = MakeItem(MakeGuid(1));
    ASSERT_TRUE(SingleProject().SetItem(&item));
    CodeRecorder recorder;
    // With no Times clause any number of calls is accepted, so the test does not fix how many
    // items are tried before the save gives up.
    EXPECT_CALL(host, WriteExtensionItem(_, _)).WillRepeatedly(Return(false));
    CDataFile file;
    ASSERT_EQ(file.Open(SavedPath("failed").c_str(), 0x1002), 1u);
    EXPECT_FALSE(SingleProject().SaveProject(&projectId, &file));
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_SAVE));
    EXPECT_EQ(SingleProject().Items().count(item.id), 1u);
    GUID id{};
    SingleProject().GetProjectId(&id);
    // The id is taken on even when the save fails, so a caller cannot read a changed id as proof
    // of a completed save.
    EXPECT_EQ(id, projectId);
}

// Sizes and positions are 32-bit: a project whose file-cached items alone would take the file
// past 4 GiB is refused before anything is written, the file telling why. The file is sparse.
TEST_F(ProjectStreamTest, AProjectThatCannotFitFourGigabytesIsRefusedBeforeWriting) {
    const ExtensionItem cached = MakeCachedItem(MakeGuid(1), 4096);
    ASSERT_TRUE(SingleProject().SetItem(&cached));
    const std::string path = SavedPath("near-limit");
    {
        TAVRO::Platform::FileHandle raw;
        ASSERT_TRUE(raw.Open(path, TAVRO::Platform::FileAccess::ReadWrite, true, true));
        // 0xFFFFF000 + 4096 is exactly 4 GiB. The item's block alone is 4096 bytes, so its id and
        // texts, the header and the table are already too much.
        ASSERT_TRUE(raw.Truncate(0xFFFFF000u)); // 4 KiB below the limit
    }
    CodeRecorder recorder;
    CDataFile file;
    ASSERT_EQ(file.Open(path.c_str(), CDataFile::kModeReadWrite), 1u);
    // Saving starts at the current position, so it is the position and not the size of the project
    // that makes this save too large.
    ASSERT_TRUE(file.Seek(0, CDataFile::kSeekEnd));
    EXPECT_FALSE(SingleProject().SaveProject(&projectId, &file));
    // The reason is left on the target file as a system error, where the caller can tell it from
    // other write failures.
    EXPECT_EQ(file.LastSystemError(), EOVERFLOW);
    EXPECT_EQ(file.GetPosition(), 0xFFFFF000u) << "nothing was written";
    EXPECT_EQ(file.Length(), 0xFFFFF000u);
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_SAVE));
    ExtensionItem back;
    back.id = cached.id;
    ASSERT_TRUE(SingleProject().GetItem(&back)) << "the project keeps its item";
    EXPECT_EQ(back.blocks, cached.blocks);

    // With room for it, the same project saves.
    ASSERT_TRUE(file.Seek(0, CDataFile::kSeekBegin));
    // Written from the start of the file, the same data ends far below the limit. The earlier
    // refusal therefore left neither the project nor the file unusable.
    EXPECT_TRUE(SingleProject().SaveProject(&projectId, &file));
}

TEST_F(ProjectStreamTest, HostFileVersionBelow109IsRefusedAfterTheBeforeCode) {
    // The shortest loadable stream: version 100, which has no cache section, and no items. The two
    // loads share it, so the host file version alone decides the outcome.
    const Bytes bytes = StreamBuilder().U32(100).U32(0).Take();
    CodeRecorder recorder;
    CProjectSingleImp project;
    EXPECT_FALSE(LoadBytes(project, projectId, bytes, 108));
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_LOAD));
    // Without this the list would still begin with the code from the refused load.
    recorder.codes.clear();
    EXPECT_TRUE(LoadBytes(project, projectId, bytes, 109));
    EXPECT_THAT(recorder.codes, ElementsAre(PROJECT_BEFORE_LOAD, PROJECT_AFTER_LOAD));
}

TEST_F(ProjectStreamTest, Version100HasNoCacheSectionAndVersion102IsRefused) {
    const ExtensionItem item = MakeItem(MakeGuid(1));
    CProjectSingleImp project;
    // The stream ends right after the item, and at version 100 that is complete. At version 101 a
    // cache section would have to follow.
    ASSERT_TRUE(LoadBytes(project, projectId, StreamBuilder().U32(100).U32(1).Item(item).Take()));
    EXPECT_EQ(project.Items().at(item.id), item);
    EXPECT_EQ(project.Cache().SlotCount(), 0u);

    CProjectSingleImp newer;
    EXPECT_FALSE(
        LoadBytes(newer, projectId, StreamBuilder().U32(102).U32(1).Item(item).U32(100).Take()));
    // The item in the stream is well formed, yet none is stored: the version is refused before it
    // could leave the project partly filled.
    EXPECT_TRUE(newer.Items().empty());
}

TEST_F(ProjectStreamTest, AnotherCacheSectionVersionIsRefused) {
    CProjectSingleImp project;
    EXPECT_FALSE(LoadBytes(project, projectId,
                           StreamBuilder().U32(101).U32(0).U32(99).U32(12).U32(0).U32(0).Take()));
}

TEST_F(ProjectStreamTest, AnIdReadTwiceKeepsTheFirstItem) {
    const ExtensionItem first = MakeItem(MakeGuid(1), "", 1);
    const ExtensionItem second = MakeItem(MakeGuid(1), "", 2);
    CProjectSingleImp project;
    // A repeated id is not a load error. The second item is read past and dropped, and the load
    // still succeeds.
    ASSERT_TRUE(LoadBytes(project, projectId,
                          StreamBuilder().U32(100).U32(2).Item(first).Item(second).Take()));
    EXPECT_EQ(project.Items().at(first.id).version, 1);
}

TEST_F(ProjectStreamTest, ClearFirstDecidesWhetherEarlierItemsStay) {
    const ExtensionItem earlier = MakeItem(MakeGuid(1), "", 1);
    const ExtensionItem read = MakeItem(MakeGuid(1), "", 2);
    const ExtensionItem other = MakeItem(MakeGuid(2), "", 1);
    const Bytes bytes = StreamBuilder().U32(100).U32(1).Item(read).Take();
    CProjectSingleImp project;
    ASSERT_TRUE(project.SetItem(&earlier));
    ASSERT_TRUE(project.SetItem(&other));
    // With clearFirst false the load merges: id 1 is taken, so the version 2 item from the stream
    // is dropped, and item 2 is not touched.
    ASSERT_TRUE(LoadBytes(project, projectId, bytes, 109, false));
    EXPECT_EQ(project.Items().at(earlier.id).version, 1) << "the earlier item keeps its id";
    EXPECT_EQ(project.Items().count(other.id), 1u);
    // The same bytes into the same project, now emptied first: id 1 is free and takes version 2,
    // and item 2 is gone.
    ASSERT_TRUE(LoadBytes(project, projectId, bytes, 109, true));
    EXPECT_EQ(project.Items().at(earlier.id).version, 2);
    EXPECT_EQ(project.Items().count(other.id), 0u);
}

TEST_F(ProjectStreamTest, CountsBeyondTheBytesPresentFailWithoutLooping) {
    CProjectSingleImp project;
    // The count promises 4294967295 items and no bytes follow. One read may fail, but a second
    // would mean the loop carries on after a failure.
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(testing::AtMost(1));
    EXPECT_FALSE(LoadBytes(project, projectId, StreamBuilder().U32(100).U32(0xFFFFFFFF).Take()));
    testing::Mock::VerifyAndClearExpectations(&host);

    // A table announcing 100 million records of 40 bytes in a stream of a few bytes.
    StreamBuilder cache;
    cache.U32(101).U32(0).U32(100);
    // Computed before the field itself is written: Position() is 12 here, and the table position
    // and N take 8 bytes more, so M lands at 20. The position is thus valid, and the load has to
    // fail on the count, which announces 4,000,000,000 bytes of records where 4 are present.
    const uint32_t tablePos = cache.Position() + 8;
    cache.U32(tablePos).U32(0).U32(100000000).U32(0);
    EXPECT_FALSE(LoadBytes(project, projectId, cache.Take()));
}

TEST_F(ProjectStreamTest, WithoutAHostOnlyAProjectWithoutItemsSaves) {
    // Items are written by the host's codec, so with no host bound there is nothing that could
    // write one.
    ProjectSuiteServices::Bind(nullptr);
    CProjectSingleImp empty;
    CDataBlockFile block;
    EXPECT_TRUE(empty.SaveProject(&projectId, &block));
    CProjectSingleImp withItem;
    const ExtensionItem item = MakeItem(MakeGuid(1));
    ASSERT_TRUE(withItem.SetItem(&item));
    CDataBlockFile other;
    // The save reports failure and does not produce a stream that silently lacks the item.
    EXPECT_FALSE(withItem.SaveProject(&projectId, &other));
    // Bound again so that the fixture's teardown finds the services as its setup left them.
    ProjectSuiteServices::Bind(&host);
}

} // namespace
} // namespace TAVRO::Test
