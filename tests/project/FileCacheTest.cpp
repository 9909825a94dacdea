// File-cached items: kept in the project's temporary file, read back from disk on every fetch,
// and the temporary file's life.

#include "ProjectTestSupport.h"

#include "project/ProjectConstants.h"
#include "support/FileSizeLimit.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <sys/stat.h>

namespace TAVRO::Test {
namespace {

using testing::_;
using testing::Return;

// Tests run against the project behind Service(), and Cache() gives direct sight of its index and
// temporary file. A test can therefore check both what a caller gets back and where the bytes were
// put.
class FileCacheTest : public ProjectTest {
protected:
    FileCache& Cache() { return SingleProject().Cache(); }

    // Asks through the service as a caller would. Version -1 is a preset that a successful fetch
    // must overwrite, so an untouched item can't pass for a stored one. EXPECT is used because
    // ASSERT returns without a value and can't stand in a function that returns an item.
    ExtensionItem Fetch(const GUID& id, const std::string& text2 = "") {
        ExtensionItem got;
        got.id = id;
        got.text2 = text2;
        got.version = -1;
        EXPECT_TRUE(Service().GetItem(&got));
        return got;
    }
};

TEST_F(FileCacheTest, CachedItemLivesOnDiskNotInMemory) {
    const ExtensionItem item = MakeCachedItem(MakeGuid(1));
    ASSERT_TRUE(Service().SetItem(&item));
    // Items() holds the in-memory items alone, so an empty map shows that the store took the other
    // route. The entry in the cache index is then the sole trace of the item.
    EXPECT_TRUE(SingleProject().Items().empty());
    ASSERT_NE(Cache().FindEntry(item.id), nullptr);
    EXPECT_GT(Cache().FindEntry(item.id)->length, 0u);

    EXPECT_EQ(Fetch(item.id, ""), item) << "an empty text2 looks in memory, then the cache";
    EXPECT_EQ(Fetch(item.id, "FileCatchedAppData"), item);

    // On input text2 picks the places to look, and this value rules out the cache. The fetch fails
    // although the id has an entry, and the caller's text2 stays as it was passed in.
    ExtensionItem other;
    other.id = item.id;
    other.text2 = "SomethingElse";
    EXPECT_FALSE(Service().GetItem(&other)) << "any other text2 looks in memory only";
    EXPECT_EQ(other.text2, "SomethingElse");
}

TEST_F(FileCacheTest, EveryFetchReadsTheFileAgain) {
    const ExtensionItem item = MakeCachedItem(MakeGuid(1));
    ASSERT_TRUE(Service().SetItem(&item));
    // Set after the store, so just the two fetches below are counted: one inside Fetch and one
    // direct. No action is given, so gmock runs the mock's default for the call, and the final
    // comparison passes only if that default really reads the item.
    EXPECT_CALL(host, ReadExtensionItem(_, _)).Times(2);
    ExtensionItem changed = Fetch(item.id);
    changed.blocks.clear();
    changed.text1 = "changed by the caller";
    // The second fetch starts from the spoiled copy. Blocks and text1 come back only if the fetch
    // fills the whole item from the file again, and a cached object shared with the caller would
    // still carry the changes.
    ExtensionItem again = changed;
    ASSERT_TRUE(Service().GetItem(&again));
    EXPECT_EQ(again, item);
}

TEST_F(FileCacheTest, StoringTwiceAppendsTwiceAndTheIndexPointsAtTheSecond) {
    const ExtensionItem first = MakeCachedItem(MakeGuid(1), 100, 1);
    const ExtensionItem second = MakeCachedItem(MakeGuid(1), 200, 2);
    ASSERT_TRUE(Service().SetItem(&first));
    // The numbers are copied out now because the second store changes what the index holds for
    // this id.
    const CachedItemEntry firstEntry = {first.id, kTempDataFileId,
                                        Cache().FindEntry(first.id)->offset,
                                        Cache().FindEntry(first.id)->length, nullptr};
    ASSERT_TRUE(Service().SetItem(&second));
    const CachedItemEntry* entry = Cache().FindEntry(first.id);
    ASSERT_NE(entry, nullptr);
    // The new version starts where the old one ends: an entry at offset 0 with length 300 would
    // put the second at 300. The old bytes can't be overwritten yet, since they must stay readable
    // until the new version is completely written.
    EXPECT_EQ(entry->offset, firstEntry.offset + firstEntry.length);
    EXPECT_EQ(Cache().EntryCount(), 1u);
    ASSERT_NE(Cache().FindSlot(kTempDataFileId), nullptr);
    // Nothing follows the second version, so the file ends with its last byte.
    EXPECT_EQ(Cache().FindSlot(kTempDataFileId)->file->Length(), entry->offset + entry->length);
    EXPECT_EQ(Fetch(first.id), second);
}

TEST_F(FileCacheTest, RemoveDropsCachedEntriesAndFailsForUnknownIds) {
    const ExtensionItem cached = MakeCachedItem(MakeGuid(1));
    const ExtensionItem inMemory = MakeItem(MakeGuid(2));
    ASSERT_TRUE(Service().SetItem(&cached));
    ASSERT_TRUE(Service().SetItem(&inMemory));
    // The same call serves both kinds of item: it drops an index entry here and an in-memory item
    // further down. It answers false once neither place knows the id, which is why removing the
    // cached id a second time fails.
    EXPECT_TRUE(Service().RemoveItem(&cached.id));
    EXPECT_FALSE(Cache().HasEntry(cached.id));
    ExtensionItem gone;
    gone.id = cached.id;
    EXPECT_FALSE(Service().GetItem(&gone));
    EXPECT_TRUE(Service().RemoveItem(&inMemory.id));
    const GUID nowhere = MakeGuid(3);
    EXPECT_FALSE(Service().RemoveItem(&nowhere));
    EXPECT_FALSE(Service().RemoveItem(&cached.id));
}

TEST_F(FileCacheTest, TemporaryFileIsOwnerOnlyAndDeletedByClearProject) {
    const ExtensionItem item = MakeCachedItem(MakeGuid(1));
    ASSERT_TRUE(Service().SetItem(&item));
    const std::string path = Cache().TempFilePath();
    ASSERT_FALSE(path.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. A path outside the directory gives npos instead of 0.
    EXPECT_EQ(path.rfind(TempDir(), 0), 0u) << "under the temporary directory";
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions. 0600 means that
    // the owner may read and write, and group and others have no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(TempFileCount(), 1u);

    // Clearing drops the slot and the index entries together with the file, so no entry is left
    // pointing into a deleted file. The project stays usable, as the store below shows.
    EXPECT_TRUE(SingleProject().ClearProject());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Cache().SlotCount(), 0u);
    EXPECT_EQ(Cache().EntryCount(), 0u);

    ASSERT_TRUE(Service().SetItem(&item));
    EXPECT_NE(Cache().TempFilePath(), "");
    EXPECT_EQ(TempFileCount(), 1u) << "a later store makes a new temporary file";
    EXPECT_EQ(Fetch(item.id), item);
}

TEST_F(FileCacheTest, TenRefusedTempNamesFailTheStoreAndLeaveNoFileOrSlot) {
    std::vector<std::string> offered;
    // Any answer but 1 refuses the name, here 2. The exact count fixes the number of attempts: an
    // eleventh candidate fails the test, and so does giving up after nine.
    EXPECT_CALL(host, ClaimTempFileName(_)).Times(10).WillRepeatedly([&](std::string path) {
        offered.push_back(path);
        return uint8_t{2};
    });
    const ExtensionItem item = MakeCachedItem(MakeGuid(1));
    EXPECT_FALSE(Service().SetItem(&item));
    EXPECT_EQ(offered.size(), 10u);
    EXPECT_EQ(TempFileCount(), 0u) << "refused candidates are deleted";
    EXPECT_EQ(Cache().SlotCount(), 0u);
    EXPECT_FALSE(Cache().HasEntry(item.id)) << "an item that was not stored has no entry";

    ExtensionItem got;
    got.id = item.id;
    EXPECT_FALSE(Service().GetItem(&got));

    // Checks the ten calls at this point and removes the refusing action, which would otherwise
    // take precedence over the ON_CALL default set next.
    testing::Mock::VerifyAndClearExpectations(&host);
    ON_CALL(host, ClaimTempFileName(_)).WillByDefault(Return(uint8_t{1}));
    const GUID projectId = MakeGuid(50);
    SaveToFile(SingleProject(), projectId, "without-unfetchable");
    CProjectSingleImp loaded;
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "without-unfetchable"));
    EXPECT_EQ(loaded.Cache().EntryCount(), 0u) << "the item that was never stored is not saved";
}

TEST_F(FileCacheTest, AcceptsOnlyAnAnswerOfExactlyOne) {
    // The refusals 0 and 255 show that the answer isn't taken as a truth value, since 255 would
    // count as true. Three WillOnce actions also fix the count at three calls, and the single file
    // left at the end means the two refused ones were deleted.
    EXPECT_CALL(host, ClaimTempFileName(_))
        .WillOnce(Return(uint8_t{0}))
        .WillOnce(Return(uint8_t{255}))
        .WillOnce(Return(uint8_t{1}));
    const ExtensionItem item = MakeCachedItem(MakeGuid(1));
    EXPECT_TRUE(Service().SetItem(&item));
    EXPECT_EQ(TempFileCount(), 1u);
}

TEST_F(FileCacheTest, AFailedItemWriteStoresNothingAndKeepsThePreviousVersion) {
    const ExtensionItem first = MakeCachedItem(MakeGuid(1), 100, 1);
    ASSERT_TRUE(Service().SetItem(&first));
    // Kept as plain numbers, so that the comparison after the failed update is against the old
    // state and not against the live entry.
    const CachedItemEntry before = {first.id, kTempDataFileId, Cache().FindEntry(first.id)->offset,
                                    Cache().FindEntry(first.id)->length, nullptr};
    // The first failure meets the update of a stored id, the second an id that was never stored.
    // Reading isn't mocked here, so the Fetch between them still decodes the real bytes.
    EXPECT_CALL(host, WriteExtensionItem(_, _)).WillOnce(Return(false)).WillOnce(Return(false));
    const ExtensionItem update = MakeCachedItem(MakeGuid(1), 200, 2);
    EXPECT_FALSE(Service().SetItem(&update));
    ASSERT_NE(Cache().FindEntry(first.id), nullptr);
    // The index must change only after the write has succeeded. Had it moved first, the entry
    // would point at incomplete bytes and the first version would be lost.
    EXPECT_EQ(Cache().FindEntry(first.id)->offset, before.offset);
    EXPECT_EQ(Cache().FindEntry(first.id)->length, before.length);
    EXPECT_EQ(Fetch(first.id), first);

    const ExtensionItem fresh = MakeCachedItem(MakeGuid(2));
    EXPECT_FALSE(Service().SetItem(&fresh));
    EXPECT_FALSE(Cache().HasEntry(fresh.id));
    ExtensionItem got;
    got.id = fresh.id;
    EXPECT_FALSE(Service().GetItem(&got));
}

// A full disk under the temporary directory: the store that cannot reach the disk fails at once
// (its bytes do not wait in a buffer to be lost later), the previous version stays readable, and
// the cache goes on working once there is room again.
TEST_F(FileCacheTest, AStoreThatCannotReachTheDiskFailsAndKeepsThePreviousVersion) {
    const ExtensionItem kept = MakeCachedItem(MakeGuid(1), 64, 1);
    ASSERT_TRUE(Service().SetItem(&kept));
    // The end of the stored item in the file, from which the limit below is measured.
    const uint32_t used = Cache().FindEntry(kept.id)->offset + Cache().FindEntry(kept.id)->length;
    {
        // Leaves 16 bytes beyond the stored item. If that item ended at byte 150, the file could
        // grow to 166, far too little for an item of 2000 bytes. The limit ends with this block,
        // so the later store has room again.
        FileSizeLimit full(used + 16);
        const ExtensionItem update = MakeCachedItem(MakeGuid(1), 2000, 2);
        EXPECT_FALSE(Service().SetItem(&update));
        const ExtensionItem fresh = MakeCachedItem(MakeGuid(2), 2000, 3);
        EXPECT_FALSE(Service().SetItem(&fresh));
        EXPECT_FALSE(Cache().HasEntry(fresh.id));
        EXPECT_EQ(Fetch(kept.id), kept) << "the previous version is still the one read";

        // The project saved meanwhile (into memory) holds exactly what the cache could keep.
        CDataBlockFile block;
        const GUID projectId = MakeGuid(60);
        ASSERT_TRUE(SingleProject().SaveProject(&projectId, &block));
        Bytes bytes;
        ASSERT_TRUE(block.SaveAndFree(bytes));
        CProjectSingleImp loaded;
        ASSERT_TRUE(LoadBytes(loaded, projectId, bytes));
        // Neither the refused update nor the refused new item reaches the saved project. The one
        // id listed is the item whose entry survived.
        EXPECT_EQ(loaded.Cache().EntryIds(), std::vector<GUID>{kept.id});
    }
    const ExtensionItem later = MakeCachedItem(MakeGuid(3), 2000, 4);
    ASSERT_TRUE(Service().SetItem(&later));
    EXPECT_EQ(Fetch(later.id), later);
    EXPECT_EQ(Fetch(kept.id), kept);
}

// Replacing an item again and again, under a disk that holds about three copies of it: each
// version goes into the space of the one before the last, so the temporary file stays at two
// copies and every replacement succeeds; removing items gives their space back too.
TEST_F(FileCacheTest, ReplacedAndRemovedItemsGiveTheirSpaceBack) {
    const ExtensionItem first = MakeCachedItem(MakeGuid(1), 100000, 0);
    ASSERT_TRUE(Service().SetItem(&first));
    // The versions differ in their fill value and not in their size, so this one length holds for
    // each of them and can serve as the unit for the limits below.
    const uint32_t size = Cache().FindEntry(first.id)->length;
    {
        // Without reuse, versions 0, 1 and 2 would fill the three copies allowed and version 3
        // would fail. With reuse version 0 lies at 0, version 1 at size, version 2 at 0 again, and
        // so on up to 64.
        FileSizeLimit disk(3 * size);
        for (int version = 1; version <= 64; ++version) {
            const ExtensionItem next = MakeCachedItem(MakeGuid(1), 100000, uint8_t(version));
            ASSERT_TRUE(Service().SetItem(&next)) << "replacement " << version;
            EXPECT_EQ(Fetch(next.id), next);
        }
        // Two copies are the least possible, because the old version must survive until the new
        // one is written. At rest one is live and the other is free, hence exactly size unused
        // bytes.
        EXPECT_LE(Cache().FindSlot(kTempDataFileId)->file->Length(), 2 * size);
        EXPECT_EQ(Cache().UnusedTempBytes(), size);

        // Removed items leave their space to others: five in turn fit where two would not.
        for (uint32_t k = 2; k < 7; ++k) {
            const ExtensionItem other = MakeCachedItem(MakeGuid(k), 100000, uint8_t(k));
            ASSERT_TRUE(Service().SetItem(&other)) << "item " << k;
            EXPECT_EQ(Fetch(other.id), other);
            ASSERT_TRUE(Service().RemoveItem(&other.id));
        }
        // Smaller items share one freed stretch; the live ones read back.
        const ExtensionItem a = MakeCachedItem(MakeGuid(10), 40000, 10);
        const ExtensionItem b = MakeCachedItem(MakeGuid(11), 40000, 11);
        ASSERT_TRUE(Service().SetItem(&a));
        ASSERT_TRUE(Service().SetItem(&b));
        EXPECT_EQ(Fetch(a.id), a);
        EXPECT_EQ(Fetch(b.id), b);
        // Checked last, after the neighbouring space has been rewritten many times: an overlap
        // between a reused stretch and the live item would show here.
        EXPECT_EQ(Fetch(first.id), MakeCachedItem(MakeGuid(1), 100000, 64));
    }
    // A save copies every live item from wherever it lies.
    const GUID projectId = MakeGuid(70);
    SaveToFile(SingleProject(), projectId, "reused");
    CProjectSingleImp loaded;
    ASSERT_TRUE(LoadFromFile(loaded, projectId, "reused"));
    // The comparison includes the order, ascending by id. The removed items 2 to 6 must not
    // appear, even though their bytes may still lie in the temporary file.
    EXPECT_EQ(loaded.Cache().EntryIds(),
              (std::vector<GUID>{MakeGuid(1), MakeGuid(10), MakeGuid(11)}));
    ExtensionItem back;
    back.id = MakeGuid(11);
    // Asked of the loaded project's own cache, because Service() answers from a different project.
    ASSERT_TRUE(loaded.Cache().FetchCachedItem(&back));
    EXPECT_EQ(back, MakeCachedItem(MakeGuid(11), 40000, 11));
}

// An item that cannot fit the temporary file's 4 GiB, or the disk, fails its store with the
// reason on the debug channel.
TEST_F(FileCacheTest, AStoreThatCannotFitSaysWhy) {
    // Starts before the first store. The single line expected below therefore also shows that the
    // successful store printed nothing.
    TAVRO::Platform::ChannelCapture capture;
    const ExtensionItem kept = MakeCachedItem(MakeGuid(1), 64, 1);
    ASSERT_TRUE(Service().SetItem(&kept));
    {
        // The limit is on the whole file: the stored item of 64 bytes lies well below 1000, while
        // another 5000 bytes can't fit.
        FileSizeLimit full(1000);
        const ExtensionItem big = MakeCachedItem(MakeGuid(2), 5000, 2);
        EXPECT_FALSE(Service().SetItem(&big));
    }
    const std::vector<std::string>& said = capture.DebugLines();
    ASSERT_EQ(said.size(), 1u);
    // The line must name both the outcome and its cause, so each is searched for separately and
    // the rest of the wording is free.
    EXPECT_NE(said[0].find("could not be stored"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("file too large"), std::string::npos) << said[0];
    EXPECT_EQ(Fetch(kept.id), kept);
}

TEST_F(FileCacheTest, AnItemOfTheTemporaryFileThatCannotBeReadBackFailsTheSave) {
    const ExtensionItem good = MakeCachedItem(MakeGuid(1));
    const ExtensionItem unreadable = MakeCachedItem(MakeGuid(2));
    ASSERT_TRUE(Service().SetItem(&good));
    ASSERT_TRUE(Service().SetItem(&unreadable));
    ON_CALL(host, ReadExtensionItem(_, _))
        .WillByDefault([&](ExtensionItem& item, TAVRO::Tools::IDataStreamRead* stream) {
            // The real codec runs first, so the stream is consumed as usual and the id compared is
            // the decoded one. Only then is the second item reported as unreadable.
            return TAVRO::Host::ReadExtensionItem(item, *stream) && item.id != unreadable.id;
        });
    CDataBlockFile block;
    const GUID projectId = MakeGuid(61);
    // One unreadable item fails the whole save although the other is good. Leaving it out silently
    // would lose the item without the caller knowing.
    EXPECT_FALSE(SingleProject().SaveProject(&projectId, &block));
}

// Saved into a real file the cache's own items are copied file to file, unread; bytes the
// temporary file no longer holds still fail the save instead of leaving the item out. (The item
// is larger than the cache file's buffer, so that no copy of it stays in memory.)
TEST_F(FileCacheTest, AnItemWhoseBytesLeftTheTemporaryFileFailsASaveToAFile) {
    const ExtensionItem item = MakeCachedItem(MakeGuid(1), 2 * CDataFile::kBufferSize);
    ASSERT_TRUE(Service().SetItem(&item));
    const std::string temp = Cache().TempFilePath();
    const auto stored = std::filesystem::file_size(temp);
    // Guards the subtraction below: file_size is unsigned, so a file shorter than 8 bytes would
    // wrap round to an enormous new size.
    ASSERT_GT(stored, 8u);
    // Cuts the end off the item behind the cache's back. The index still gives the full length, so
    // a copy of that many bytes comes up 8 short.
    std::filesystem::resize_file(temp, stored - 8);

    CDataFile file;
    ASSERT_EQ(file.Open(SavedPath("short").c_str(), 0x1002), 1u);
    const GUID projectId = MakeGuid(62);
    EXPECT_FALSE(SingleProject().SaveProject(&projectId, &file));
}

TEST_F(FileCacheTest, DestroyingAProjectDeletesItsTemporaryFile) {
    std::string path;
    {
        CProjectSingleImp project;
        const ExtensionItem item = MakeCachedItem(MakeGuid(1));
        ASSERT_TRUE(project.SetItem(&item));
        // Copied out while the project lives, as its cache is gone by the time the path is
        // checked.
        path = project.Cache().TempFilePath();
        ASSERT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace TAVRO::Test
