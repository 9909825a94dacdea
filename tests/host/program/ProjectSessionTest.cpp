// Project files saved and loaded by the program's project session: header, a save and load round
// trip through the library (in-memory items, a file-cached item read back from the file on
// demand, the story), saves that fail without touching the previous file, and files the host
// refuses.

#include "host/HostTestSupport.h"

#include "host/program/ProjectSession.h"
#include "host/reference/ProjectFile.h"

#include <TAVRO/APP/IStory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CProjectImp;
using TAVRO::APP::System::CStoryImp;
using TAVRO::APP::System::ExtensionItem;
using TAVRO::Host::LoadProjectIntoHost;
using TAVRO::Host::ProjectFileResult;
using TAVRO::Host::SaveProjectFromHost;

// The project object is one instance for the whole process, so what a test sets here is not tied
// to that test's host variable. The round trip test asserts that an item set under one BoundHost
// can't be found once that host is gone and the next one is bound; the other load tests lean on
// the same thing.
CProjectImp& Projects() {
    return *TAVRO::APP::SingleInstance<CProjectImp>::Get();
}

CStoryImp& Stories() {
    return *TAVRO::APP::SingleInstance<CStoryImp>::Get();
}

// Builds an item with a fresh id, so two calls with the same texts still give different items. The
// tests that need an item read back from the file on demand pass "FileCatchedAppData" as text2;
// the others stay in memory.
ExtensionItem Item(const char* text1, const char* text2 = "", size_t blockSize = 8) {
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    item.text1 = text1;
    item.text2 = text2;
    item.version = 3;
    // Each byte of the block holds the block's size cut to eight bits: 5000 gives 5000 bytes of
    // 136 (5000 - 19 * 256), 300 gives 300 bytes of 44. Items of different sizes therefore mostly
    // differ in content as well as in length.
    item.blocks.push_back(Bytes(blockSize, static_cast<unsigned char>(blockSize)));
    return item;
}

// An item the host's codec refuses to write: it nests deeper than the codec reads back.
ExtensionItem TooDeepItem() {
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    // Grows the nest from the inside out: each round puts a copy of the item so far into a new
    // parent, which then becomes the item. After 70 rounds the outermost of 71 items is returned.
    for (int depth = 0; depth < 70; ++depth) {
        ExtensionItem parent;
        parent.children.push_back(item);
        // The id is handed outward at each level, so the item returned has a real id and can be
        // stored and looked up like another.
        parent.id = item.id;
        item = parent;
    }
    return item;
}

// GetItem looks the item up by probe.id and fills in the rest, so the caller sets the id first and
// can compare the whole probe with the original afterwards. The probe is overwritten on success,
// hence a fresh one for each item.
bool Found(ExtensionItem& probe) {
    return Projects().GetItem(&probe);
}

// Pins the byte layout that the other tests patch by offset: magic at 0 to 3, host file version at
// 4 to 7, project id at 8 to 23, and the project stream from 24 on, beginning with its own four
// byte version.
TEST(ProjectFile, SavedFileStartsWithTheHostHeaderAndTheProjectStream) {
    ScratchDirectory dir;
    const GUID id = TAVRO::Platform::NewGuid();
    BoundHost bound(false, id);
    const std::string path = dir.File("p.tvxp");
    const ProjectFileResult saved = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
    ASSERT_TRUE(saved.ok) << saved.error;

    const Bytes bytes = TAVRO::Test::ReadWholeFile(path);
    // 28 is the 24 byte header plus the stream's version. It has to be an ASSERT, since the copies
    // below read up to byte 27 without checking again.
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVXP");
    uint32_t version = 0;
    std::memcpy(&version, &bytes[4], 4);
    EXPECT_EQ(version, TAVRO::Host::kHostFileVersion);
    GUID saved_id{};
    std::memcpy(&saved_id, &bytes[8], 16);
    EXPECT_EQ(saved_id, id);
    uint32_t streamVersion = 0;
    std::memcpy(&streamVersion, &bytes[24], 4);
    EXPECT_EQ(streamVersion, 101u) << "the library's project stream follows the header";
    // The only name left in the directory is the target, so the save cleans up whatever else it
    // may have created there.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
}

TEST(ProjectFile, ItemsCachedItemAndStoryComeBackFromTheFile) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    const GUID projectId = TAVRO::Platform::NewGuid();
    const ExtensionItem memo = Item("memo");
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 5000);
    GUID storyId{};
    {
        // The saving host lives only in this block. Its end comes before the loading host is
        // bound, so nothing found later can be left over from the save.
        BoundHost bound(false, projectId);
        ASSERT_TRUE(Projects().SetItem(&memo));
        ASSERT_TRUE(Projects().SetItem(&cached));
        TAVRO::APP::System::IStory::IDataStory* story = BoundHost::Tools().NewStory();
        ASSERT_NE(story, nullptr);
        story->SetName("tour");
        // The id is kept outside the block because the story itself is to be compared after the
        // load, when this pointer belongs to a session that has ended.
        storyId = story->GetID();
        Stories().GetStoryBook()->InsertStory(0, story);
        const ProjectFileResult saved = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
        ASSERT_TRUE(saved.ok) << saved.error;
    }
    // Everything is gone from the library before the load.
    BoundHost bound;
    // Looking for the memo before the load gives the later success its meaning: the same probe
    // fails here and succeeds once the file has been read.
    ExtensionItem probe;
    probe.id = memo.id;
    ASSERT_FALSE(Found(probe));
    ASSERT_EQ(Stories().GetStoryBook()->GetStoryCount(), 0);

    // A null second argument means that the project takes the id stored in the file's header; it
    // comes back through loadedId and becomes the host's active project.
    GUID loadedId{};
    const ProjectFileResult loaded =
        LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loadedId, projectId);
    EXPECT_EQ(bound.Host().GetActiveProjectId(), projectId);
    EXPECT_EQ(bound.Host().GetHostPathC(), path);

    ASSERT_TRUE(Found(probe));
    EXPECT_EQ(probe, memo);
    // The cached item is read from the project file itself, at the offset the save recorded.
    ExtensionItem cachedProbe;
    cachedProbe.id = cached.id;
    ASSERT_TRUE(Found(cachedProbe));
    EXPECT_EQ(cachedProbe, cached);
    ASSERT_EQ(Stories().GetStoryBook()->GetStoryCount(), 1);
    TAVRO::APP::System::IStory::IDataStory* story = nullptr;
    ASSERT_TRUE(Stories().GetStoryBook()->GetStory(0, &story));
    EXPECT_EQ(story->GetID(), storyId);
    EXPECT_EQ(story->GetName(), "tour");
}

TEST(ProjectFile, ProjectCanBeLoadedUnderAnotherIdAndStillReadsItsCachedItems) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 300);
    {
        BoundHost bound;
        ASSERT_TRUE(Projects().SetItem(&cached));
        ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    }
    BoundHost bound;
    // Passing an id overrides the one in the header. The cached item is the interesting one here,
    // because it is fetched after the load, while the project already runs under an id the file
    // does not contain.
    const GUID asId = TAVRO::Platform::NewGuid();
    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, &asId, bound.Host(), BoundHost::Tools(), loadedId).ok);
    EXPECT_EQ(loadedId, asId);
    ExtensionItem probe;
    probe.id = cached.id;
    ASSERT_TRUE(Found(probe));
    EXPECT_EQ(probe, cached);
}

TEST(ProjectFile, SavingOverTheLoadedFileKeepsItsCachedItems) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 2000);
    {
        BoundHost bound;
        ASSERT_TRUE(Projects().SetItem(&cached));
        ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    }
    // The save reads the cached item out of the very file it replaces.
    {
        BoundHost bound;
        GUID loadedId{};
        ASSERT_TRUE(
            LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId).ok);
        // The extra item makes the second file differ from the first, so the save can't pass by
        // leaving the old file in place.
        const ExtensionItem memo = Item("memo");
        ASSERT_TRUE(Projects().SetItem(&memo));
        ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
        // Same session, after the replacement: the cached item must now be found through the new
        // file, not through what the load recorded about the old one.
        ExtensionItem probe;
        probe.id = cached.id;
        ASSERT_TRUE(Found(probe)) << "still readable after the file was replaced";
        EXPECT_EQ(probe, cached);
    }
    // A third session reads the file with no memory of the earlier two, which shows that the
    // cached item's data was really carried into the new file and not just still reachable in the
    // session that saved it.
    BoundHost bound;
    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId).ok);
    ExtensionItem probe;
    probe.id = cached.id;
    ASSERT_TRUE(Found(probe));
    EXPECT_EQ(probe, cached);
}

TEST(ProjectFile, FailedSaveLeavesThePreviousFileAsItWasAndNoNewFileBehind) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    BoundHost bound;
    const ExtensionItem memo = Item("memo");
    ASSERT_TRUE(Projects().SetItem(&memo));
    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    const Bytes before = TAVRO::Test::ReadWholeFile(path);

    // SetItem accepts the nested item; it is only refused when the save encodes it. The failure
    // therefore comes from inside a save, with a good file already at the target.
    const ExtensionItem refused = TooDeepItem();
    ASSERT_TRUE(Projects().SetItem(&refused));
    const ProjectFileResult failed = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(TAVRO::Test::ReadWholeFile(path), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
    // The two flags are what SaveFailureText chooses its wording by: there was a file before, and
    // it was not replaced.
    EXPECT_TRUE(failed.targetExisted);
    EXPECT_FALSE(failed.replaced);
}

// Each failure names its cause, and leaves an existing file as it was.
TEST(ProjectFile, FailedSavesNameTheirCause) {
    ScratchDirectory dir;
    BoundHost bound;
    // A regular file, used below as if it were a directory, to get the "not a directory" error.
    TAVRO::Test::WriteWholeFile(dir.File("plain"), {1});
    const std::string path = dir.File("p.tvxp");
    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    const Bytes before = TAVRO::Test::ReadWholeFile(path);
    // Set only after the good save, so the file in "before" is small, while the next save has to
    // write a 100000 byte block and can't fit under the 4096 byte limit below.
    const ExtensionItem big = Item("big", "", 100000);
    ASSERT_TRUE(Projects().SetItem(&big));

    struct Case {
        std::string target;
        const char* says;
    };
    const Case cases[] = {
        {dir.File("no/such/dir/p.tvxp"), "(no such file or directory)"},
        {dir.File("plain/p.tvxp"), "(not a directory)"},
        {dir.Path(), "is a directory"},
    };
    for (const Case& c : cases) {
        const ProjectFileResult failed =
            SaveProjectFromHost(c.target, bound.Host(), BoundHost::Tools());
        EXPECT_FALSE(failed.ok) << c.target;
        EXPECT_NE(failed.error.find(c.says), std::string::npos) << c.target << ": " << failed.error;
    }
    {
        // A disk that takes no more than 4 KiB more.
        TAVRO::Test::FileSizeLimit full(4096);
        // The limit applies to this block alone. The file is compared and the directory listed
        // after it has ended.
        const ProjectFileResult failed =
            SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.error.find("cannot write " + path + " (file too large)"),
                  std::string::npos)
            << failed.error;
        EXPECT_NE(TAVRO::Host::SaveFailureText(path, failed).find("is left as it was"),
                  std::string::npos);
    }
    EXPECT_EQ(TAVRO::Test::ReadWholeFile(path), before);
    // Neither a partly written file nor a "no" directory for the first case may show up: a save
    // does not create missing parent directories.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"p.tvxp", "plain"}));
}

// The text depends on two flags, and "replaced" wins over "targetExisted". Once the new file is in
// place, saying that the old one is left as it was would be false, so only its arrival on the disk
// is left in doubt.
TEST(ProjectFile, TheFailureTextSaysLeftAsItWasOnlyOfAFileThatExisted) {
    ProjectFileResult failed;
    failed.error = "why";
    EXPECT_EQ(TAVRO::Host::SaveFailureText("/a/p.tvxp", failed),
              "saving failed, /a/p.tvxp was not created: why");
    failed.targetExisted = true;
    EXPECT_EQ(TAVRO::Host::SaveFailureText("/a/p.tvxp", failed),
              "saving failed, /a/p.tvxp is left as it was: why");
    failed.replaced = true;
    EXPECT_EQ(TAVRO::Host::SaveFailureText("/a/p.tvxp", failed),
              "saving /a/p.tvxp may not have reached the disk: why");
}

TEST(ProjectFile, ASaveKeepsTheModeAndWritesThroughASymlink) {
    ScratchDirectory dir;
    BoundHost bound;
    TAVRO::Test::ScopedUmask mask(027);
    const std::string path = dir.File("p.tvxp");
    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    EXPECT_EQ(TAVRO::Test::ModeOf(path), 0640u) << "a new file gets what the umask leaves";
    // 0600 differs from the 0640 that the umask gives (0666 without 027), so finding 0600 after
    // the next save shows that the mode was taken from the existing file and not worked out anew.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    EXPECT_EQ(TAVRO::Test::ModeOf(path), 0600u);

    // The link's target is relative, so it resolves against the directory of the link and not the
    // working directory of the test.
    std::filesystem::create_symlink("p.tvxp", dir.File("link.tvxp"));
    const ExtensionItem memo = Item("memo");
    ASSERT_TRUE(Projects().SetItem(&memo));
    ASSERT_TRUE(SaveProjectFromHost(dir.File("link.tvxp"), bound.Host(), BoundHost::Tools()).ok);
    // The link must still be a link and the target must hold the new project. A save that put its
    // new file at the link's own name would turn the link into a regular file and leave p.tvxp
    // old.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.tvxp")));
    EXPECT_EQ(TAVRO::Test::ModeOf(path), 0600u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.tvxp", "p.tvxp"}));

    BoundHost again;
    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, nullptr, again.Host(), BoundHost::Tools(), loadedId).ok);
    ExtensionItem probe;
    probe.id = memo.id;
    EXPECT_TRUE(Found(probe)) << "the link's target holds the save";
}

// A link that another program keeps planting at the name an earlier host wrote its new file
// under ("<file>.saving") never redirects a save, and is left alone.
TEST(ProjectFile, APlantedLinkIsNeverFollowed) {
    ScratchDirectory dir;
    BoundHost bound;
    const std::string path = dir.File("p.tvxp");
    const std::string victim = dir.File("victim");
    const std::string planted = path + ".saving";
    TAVRO::Test::WriteWholeFile(victim, Bytes{'k', 'e', 'e', 'p'});
    std::atomic<bool> stop{false};
    // symlink fails while the name exists, so the loop does nothing until the name is free and
    // then takes it again at once. Its result is ignored for that reason.
    std::thread planter([&] {
        while (!stop) {
            symlink(victim.c_str(), planted.c_str());
        }
    });
    // The many rounds give the two threads chances to meet at different points of a save. The loop
    // stops at the first change to the victim; whether a single save succeeds is not checked here.
    for (int round = 0; round < 200; ++round) {
        SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
        if (TAVRO::Test::ReadWholeFile(victim) != Bytes{'k', 'e', 'e', 'p'}) {
            break;
        }
    }
    // The flag must be set before the join, or the planter never ends. No ASSERT may stand between
    // the thread's start and this join: it would return early and destroy a thread that is still
    // joinable, which terminates the program.
    stop = true;
    planter.join();
    EXPECT_EQ(TAVRO::Test::ReadWholeFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"p.tvxp", "p.tvxp.saving", "victim"}));
}

// Two programs saving one file at once: the second waits for the first, every save succeeds,
// and the file holds one whole project.
TEST(ProjectFile, TwoSavesOfOneFileAtOnceLeaveAWholeProject) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    // The large blocks make each save long enough for the two programs to overlap, and the two
    // items tell afterwards whose project the file holds.
    const ExtensionItem parentItem = Item("parent", "", 300000);
    const ExtensionItem childItem = Item("child", "", 300000);
    BoundHost bound;
    constexpr int kRounds = 15;
    // The host is bound before the fork, so both processes start from the same state. After it
    // each has its own copy of the library, and an item set in one is not seen in the other.
    const pid_t child = fork();
    if (child == 0) {
        int failures = 0;
        Projects().SetItem(&childItem);
        for (int round = 0; round < kRounds; ++round) {
            failures += SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok ? 0 : 1;
        }
        // _exit skips the destructors and the test framework's own ending, so the child does not
        // remove the scratch directory that the parent still uses. The count is at most 15, well
        // inside the eight bits of an exit status.
        _exit(failures);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(Projects().SetItem(&parentItem));
    int failures = 0;
    std::string lastError;
    // Failures are counted rather than asserted, so the loop always gets as far as waitpid and the
    // child is reaped.
    for (int round = 0; round < kRounds; ++round) {
        const ProjectFileResult saved = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
        if (!saved.ok) {
            ++failures;
            lastError = saved.error;
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other program's failed saves";
    EXPECT_EQ(failures, 0) << lastError;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});

    BoundHost again;
    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, nullptr, again.Host(), BoundHost::Tools(), loadedId).ok);
    ExtensionItem fromParent;
    fromParent.id = parentItem.id;
    ExtensionItem fromChild;
    fromChild.id = childItem.id;
    // Exactly one of the two must be found: both would be a mix, neither a lost project. The
    // parent's item was also set in this process, so this holds after a last save by the child
    // only if the load starts from an empty project.
    EXPECT_NE(Found(fromParent), Found(fromChild)) << "one save's project, whole";
}

TEST(ProjectFile, ADamagedStoryOrBytesAfterTheProjectFailTheLoad) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    {
        BoundHost bound;
        TAVRO::APP::System::IStory::IDataStory* story = BoundHost::Tools().NewStory();
        ASSERT_NE(story, nullptr);
        Stories().GetStoryBook()->InsertStory(0, story);
        ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    }
    const Bytes good = TAVRO::Test::ReadWholeFile(path);
    // The story stream starts with the story's type id, which is also the story item's id.
    const Bytes typeId(reinterpret_cast<const unsigned char*>(&TAVRO::Host::kStoryItemId),
                       reinterpret_cast<const unsigned char*>(&TAVRO::Host::kStoryItemId) + 16);
    // The first match is the id of the story's item, the next one the type id at the head of its
    // stream. Searching on from 16 bytes later skips the first; damaging that one would change
    // which item it is, not the story in it.
    auto itemAt = std::search(good.begin(), good.end(), typeId.begin(), typeId.end());
    ASSERT_NE(itemAt, good.end());
    auto streamAt = std::search(itemAt + 16, good.end(), typeId.begin(), typeId.end());
    ASSERT_NE(streamAt, good.end());
    Bytes damagedStory = good;
    // Flipping all eight bits changes the byte whatever its value was, so the type id surely no
    // longer matches.
    damagedStory[static_cast<size_t>(streamAt - good.begin())] ^= 0xFF;
    Bytes longer = good;
    longer.push_back(0);

    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"story", damagedStory, "the story in"},
        {"longer", longer, "goes on after the end of its project"},
    };
    // Each case gets its own host, and each expects its own phrase, so a load that fails for the
    // other reason does not pass.
    for (const auto& c : cases) {
        TAVRO::Test::WriteWholeFile(path, c.bytes);
        BoundHost bound;
        GUID loadedId{};
        const ProjectFileResult loaded =
            LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_NE(loaded.error.find(c.says), std::string::npos) << c.name << ": " << loaded.error;
    }
}

TEST(ProjectFile, TheFileCachesReservedIdIsRefused) {
    ScratchDirectory dir;
    BoundHost bound;
    const std::string path = dir.File("p.tvxp");
    // The id is an argument of this lower call, so the reserved one can be given without binding a
    // host to it. The empty directory below shows that the refusal comes before a file is left
    // there.
    const ProjectFileResult saved =
        TAVRO::Host::SaveProjectFile(path, TAVRO::Host::kReservedProjectId, BoundHost::Tools());
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("reserved"), std::string::npos) << saved.error;
    EXPECT_TRUE(dir.Names().empty());

    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    Bytes bytes = TAVRO::Test::ReadWholeFile(path);
    // Offset 8 is where the header keeps the project id. The rest of the file stays valid, so the
    // id alone is the reason for the refusal, and loading under another id gets past it.
    std::memcpy(&bytes[8], &TAVRO::Host::kReservedProjectId, 16);
    TAVRO::Test::WriteWholeFile(path, bytes);
    GUID loadedId{};
    const ProjectFileResult loaded =
        LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("reserved"), std::string::npos) << loaded.error;
    const GUID other = TAVRO::Platform::NewGuid();
    EXPECT_TRUE(LoadProjectIntoHost(path, &other, bound.Host(), BoundHost::Tools(), loadedId).ok)
        << "under another id it loads";
}

TEST(ProjectFile, FilesThatAreNotProjectFilesOfThisHostAreRefused) {
    ScratchDirectory dir;
    BoundHost bound;
    const std::string good = dir.File("good.tvxp");
    ASSERT_TRUE(SaveProjectFromHost(good, bound.Host(), BoundHost::Tools()).ok);
    const Bytes bytes = TAVRO::Test::ReadWholeFile(good);

    // Copies the good file and changes only the four version bytes at offset 4, so nothing else
    // can cause the refusal.
    auto withVersion = [&](uint32_t version) {
        Bytes changed = bytes;
        std::memcpy(&changed[4], &version, 4);
        return changed;
    };
    Bytes badMagic = bytes;
    badMagic[0] = 'X';
    // 30 bytes keep the 24 byte header, the stream's four byte version and two bytes more, so the
    // header passes and reading the project stream fails.
    Bytes cutStream(bytes.begin(), bytes.begin() + 30);
    struct Case {
        const char* name;
        Bytes content;
        const char* reason;
    };
    // The cuts and changes go from the front of the file to the back, one for each check. The 12
    // bytes of "header" hold the magic and the version but stop four bytes into the id.
    const Case cases[] = {
        {"empty", {}, "not a project file"},
        {"magic", badMagic, "not a project file"},
        {"header", Bytes(bytes.begin(), bytes.begin() + 12), "ends inside its header"},
        {"old", withVersion(108), "host file version 108"},
        {"new", withVersion(111), "host file version 111"},
        {"stream", cutStream, "could not read"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(std::string(c.name) + ".tvxp");
        TAVRO::Test::WriteWholeFile(path, c.content);
        // Starts as the null id so that the check below can tell that a refused load has not
        // written to it.
        GUID loadedId = TAVRO::Platform::kNullGuid;
        const ProjectFileResult loaded =
            LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.name << ": " << loaded.error;
        EXPECT_EQ(loadedId, TAVRO::Platform::kNullGuid) << c.name;
    }
    // The good file still loads through the same host after all the refusals, so a failed load
    // does not leave it unusable.
    GUID loadedId{};
    EXPECT_TRUE(LoadProjectIntoHost(dir.File("good.tvxp"), nullptr, bound.Host(),
                                    BoundHost::Tools(), loadedId)
                    .ok);
    EXPECT_FALSE(LoadProjectIntoHost(dir.File("missing.tvxp"), nullptr, bound.Host(),
                                     BoundHost::Tools(), loadedId)
                     .ok);
}

TEST(ProjectFile, MultiProjectModeLoadsTheFileAsTheActiveMemberProject) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    const GUID projectId = TAVRO::Platform::NewGuid();
    const ExtensionItem memo = Item("memo");
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 64);
    {
        // Saved in single project mode and loaded in multi project mode: the file does not depend
        // on the mode that wrote it.
        BoundHost single(false, projectId);
        ASSERT_TRUE(Projects().SetItem(&memo));
        ASSERT_TRUE(Projects().SetItem(&cached));
        ASSERT_TRUE(SaveProjectFromHost(path, single.Host(), BoundHost::Tools()).ok);
    }
    BoundHost multi(true);
    // Before the load there is no member: saving the active project fails and makes none.
    EXPECT_FALSE(SaveProjectFromHost(dir.File("none.tvxp"), multi.Host(), BoundHost::Tools()).ok);
    std::vector<GUID> members;
    ASSERT_TRUE(Projects().GetProjectIds(&members));
    EXPECT_TRUE(members.empty());

    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, nullptr, multi.Host(), BoundHost::Tools(), loadedId).ok);
    ASSERT_TRUE(Projects().GetProjectIds(&members));
    // The load itself creates the member, under the id from the file's header.
    EXPECT_EQ(members, std::vector<GUID>{projectId});
    ExtensionItem probe;
    probe.id = memo.id;
    ASSERT_TRUE(Found(probe)) << "the member is the current project";
    EXPECT_EQ(probe, memo);
    ExtensionItem cachedProbe;
    cachedProbe.id = cached.id;
    ASSERT_TRUE(Found(cachedProbe));
    EXPECT_EQ(cachedProbe, cached);
    // The same kind of save that failed before the load succeeds now that there is an active
    // member.
    ASSERT_TRUE(SaveProjectFromHost(dir.File("again.tvxp"), multi.Host(), BoundHost::Tools()).ok);
}

} // namespace
} // namespace TAVRO::Test
