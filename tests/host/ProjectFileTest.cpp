// Project files of the reference host: header, a save and load round trip through the library
// (in-memory items, a file-cached item read back from the file on demand, the story), saves that
// fail without touching the previous file, and files the host refuses.

#include "HostTestSupport.h"

#include "host/program/ProjectFile.h"
#include "host/program/ProjectSession.h"

#include <TAVRO/APP/IStory.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using host_test::BoundHost;
using host_test::Bytes;
using host_test::ScratchDir;
using TAVRO::APP::System::CProjectImp;
using TAVRO::APP::System::CStoryImp;
using TAVRO::APP::System::ExtensionItem;
using TAVRO::Host::LoadProjectIntoHost;
using TAVRO::Host::ProjectFileResult;
using TAVRO::Host::SaveProjectFromHost;

// The library's shared project service. Items put in here directly are what a later save through
// the host writes out.
CProjectImp& Projects() {
    return *TAVRO::APP::SingleInstance<CProjectImp>::Get();
}

CStoryImp& Stories() {
    return *TAVRO::APP::SingleInstance<CStoryImp>::Get();
}

// Makes an item with a fresh id and one block. The fill byte is the low byte of the size, so 5000
// (0x1388) gives 5000 bytes of 0x88 and blocks of different tests look different.
ExtensionItem Item(const char* text1, const char* text2 = "", size_t blockSize = 8) {
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    item.text1 = text1;
    item.text2 = text2;
    item.version = 3;
    item.blocks.push_back(Bytes(blockSize, static_cast<unsigned char>(blockSize)));
    return item;
}

// An item the host's codec refuses to write: it nests deeper than the codec reads back.
ExtensionItem TooDeepItem() {
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    // Each round puts the item so far inside a new parent, which ends in a chain of 71 items. The
    // parents take over the id, so the outermost one can be removed by it later.
    for (int depth = 0; depth < 70; ++depth) {
        ExtensionItem parent;
        parent.children.push_back(item);
        parent.id = item.id;
        item = parent;
    }
    return item;
}

// The probe goes in with just its id set and comes back filled, which is why callers compare the
// probe itself afterwards.
bool Found(ExtensionItem& probe) {
    return Projects().GetItem(&probe);
}

TEST(ProjectFile, SavedFileStartsWithTheHostHeaderAndTheProjectStream) {
    ScratchDir dir;
    const GUID id = TAVRO::Platform::NewGuid();
    BoundHost bound(false, id);
    const std::string path = dir.Path("p.tvxp");
    const ProjectFileResult saved = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
    ASSERT_TRUE(saved.ok) << saved.error;

    const Bytes bytes = host_test::ReadWholeFile(path);
    // 24 bytes of header and the 4 bytes of the stream's version are read below; a shorter file
    // must stop the test here.
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVXP");
    uint32_t version = 0;
    std::memcpy(&version, &bytes[4], 4);
    EXPECT_EQ(version, TAVRO::Host::kHostFileVersion);
    // The header is 4 bytes of mark, 4 of version and 16 of project id, so the library's stream
    // starts at byte 24.
    GUID saved_id{};
    std::memcpy(&saved_id, &bytes[8], 16);
    EXPECT_EQ(saved_id, id);
    uint32_t streamVersion = 0;
    std::memcpy(&streamVersion, &bytes[24], 4);
    EXPECT_EQ(streamVersion, 101u) << "the library's project stream follows the header";
    // The name under which the file is written during a save must be gone again.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
}

TEST(ProjectFile, ItemsCachedItemAndStoryComeBackFromTheFile) {
    ScratchDir dir;
    const std::string path = dir.Path("p.tvxp");
    const GUID projectId = TAVRO::Platform::NewGuid();
    const ExtensionItem memo = Item("memo");
    // The second text is what makes this a file-cached item. With 5000 bytes it is also far bigger
    // than the memo.
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 5000);
    GUID storyId{};
    {
        // The block ends the first host's life before the load, so what is found afterwards can
        // come from nowhere but the file.
        BoundHost bound(false, projectId);
        ASSERT_TRUE(Projects().SetItem(&memo));
        ASSERT_TRUE(Projects().SetItem(&cached));
        TAVRO::APP::System::IStory::IDataStory* story = BoundHost::Tools().NewStory();
        ASSERT_NE(story, nullptr);
        story->SetName("tour");
        // The id is noted now because the story itself does not outlast this block.
        storyId = story->GetID();
        Stories().GetStoryBook()->InsertStory(0, story);
        const ProjectFileResult saved = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
        ASSERT_TRUE(saved.ok) << saved.error;
    }
    // Everything is gone from the library before the load.
    BoundHost bound;
    ExtensionItem probe;
    probe.id = memo.id;
    // Proves that the library starts empty. With a leftover memo the checks after the load would
    // pass even if nothing had been read.
    ASSERT_FALSE(Found(probe));
    ASSERT_EQ(Stories().GetStoryBook()->GetStoryCount(), 0);

    GUID loadedId{};
    // A null id asks for the project under the id in its header, which is then reported in
    // `loadedId`.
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
    ScratchDir dir;
    const std::string path = dir.Path("p.tvxp");
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 300);
    {
        BoundHost bound;
        ASSERT_TRUE(Projects().SetItem(&cached));
        ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    }
    BoundHost bound;
    const GUID asId = TAVRO::Platform::NewGuid();
    GUID loadedId{};
    // The file's header keeps the id it was saved under while the library knows the project as
    // `asId`. Reading a cached item must not depend on the two being equal.
    ASSERT_TRUE(LoadProjectIntoHost(path, &asId, bound.Host(), BoundHost::Tools(), loadedId).ok);
    EXPECT_EQ(loadedId, asId);
    ExtensionItem probe;
    probe.id = cached.id;
    ASSERT_TRUE(Found(probe));
    EXPECT_EQ(probe, cached);
}

TEST(ProjectFile, SavingOverTheLoadedFileKeepsItsCachedItems) {
    ScratchDir dir;
    const std::string path = dir.Path("p.tvxp");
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
        // The extra memo changes the content of the file, so the place of the cached item known
        // from the load may no longer fit after the save.
        const ExtensionItem memo = Item("memo");
        ASSERT_TRUE(Projects().SetItem(&memo));
        ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
        ExtensionItem probe;
        probe.id = cached.id;
        // Asked in the same session, before any new load: the library has to look in the new file
        // at the new place.
        ASSERT_TRUE(Found(probe)) << "still readable after the file was replaced";
        EXPECT_EQ(probe, cached);
    }
    // Loading afresh shows that the cached bytes were really copied into the new file and not
    // merely remembered by the session that saved it.
    BoundHost bound;
    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId).ok);
    ExtensionItem probe;
    probe.id = cached.id;
    ASSERT_TRUE(Found(probe));
    EXPECT_EQ(probe, cached);
}

TEST(ProjectFile, FailedSaveLeavesThePreviousFileAsItWasAndNoNewFileBehind) {
    ScratchDir dir;
    const std::string path = dir.Path("p.tvxp");
    BoundHost bound;
    const ExtensionItem memo = Item("memo");
    ASSERT_TRUE(Projects().SetItem(&memo));
    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    // Taken while the project is still good, as the measure for the failed save.
    const Bytes before = host_test::ReadWholeFile(path);

    const ExtensionItem refused = TooDeepItem();
    // The memo stays in the project, so one item that cannot be written is enough to fail the
    // whole save.
    ASSERT_TRUE(Projects().SetItem(&refused));
    const ProjectFileResult failed = SaveProjectFromHost(path, bound.Host(), BoundHost::Tools());
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    // Byte for byte the same: a save that fails halfway must not have begun to overwrite the real
    // file.
    EXPECT_EQ(host_test::ReadWholeFile(path), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});

    // A stale file of an interrupted save is replaced, not appended to.
    host_test::WriteWholeFile(TAVRO::Host::SavingFileName(path), Bytes(100000, 0xEE));
    // The refused item has to go first, or this save would fail like the one before.
    ASSERT_TRUE(Projects().RemoveItem(&refused.id));
    ASSERT_TRUE(SaveProjectFromHost(path, bound.Host(), BoundHost::Tools()).ok);
    // The stale file held 100000 bytes, far more than the small project. Had the save kept or
    // extended them, the size would show it.
    EXPECT_EQ(host_test::ReadWholeFile(path).size(), before.size());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
}

TEST(ProjectFile, SaveIntoAMissingDirectoryFailsCleanly) {
    ScratchDir dir;
    BoundHost bound;
    // The save does not make missing directories; it gives up when it creates its file, and the
    // error says so.
    const ProjectFileResult failed =
        SaveProjectFromHost(dir.Path("no/such/dir/p.tvxp"), bound.Host(), BoundHost::Tools());
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("cannot create"), std::string::npos) << failed.error;
}

TEST(ProjectFile, FilesThatAreNotProjectFilesOfThisHostAreRefused) {
    ScratchDir dir;
    BoundHost bound;
    const std::string good = dir.Path("good.tvxp");
    ASSERT_TRUE(SaveProjectFromHost(good, bound.Host(), BoundHost::Tools()).ok);
    // A good file serves as the pattern, so each case below is wrong in one respect and fails for
    // that reason alone.
    const Bytes bytes = host_test::ReadWholeFile(good);

    auto withVersion = [&](uint32_t version) {
        // Works on a copy, because the pattern is needed again for the next version and for the
        // cut files.
        Bytes changed = bytes;
        std::memcpy(&changed[4], &version, 4);
        return changed;
    };
    Bytes badMagic = bytes;
    badMagic[0] = 'X';
    // 30 bytes hold the whole 24-byte header and 6 bytes of the stream. The header checks pass and
    // the failure comes from reading the stream.
    Bytes cutStream(bytes.begin(), bytes.begin() + 30);
    struct Case {
        const char* name;
        Bytes content;
        const char* reason;
    };
    // The 12-byte case has mark and version complete but just 4 of the 16 id bytes. Versions are
    // refused in both directions, older and newer.
    const Case cases[] = {
        {"empty", {}, "not a project file"},
        {"magic", badMagic, "not a project file"},
        {"header", Bytes(bytes.begin(), bytes.begin() + 12), "ends inside its header"},
        {"old", withVersion(108), "host file version 108"},
        {"new", withVersion(111), "host file version 111"},
        {"stream", cutStream, "could not read"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path(std::string(c.name) + ".tvxp");
        host_test::WriteWholeFile(path, c.content);
        // Starts as the null id, so the check at the end of the loop shows that a refused file
        // leaves the caller's id alone.
        GUID loadedId = TAVRO::Platform::kNullGuid;
        const ProjectFileResult loaded =
            LoadProjectIntoHost(path, nullptr, bound.Host(), BoundHost::Tools(), loadedId);
        EXPECT_FALSE(loaded.ok) << c.name;
        // Looking for the reason makes sure that the file was refused by the check meant for it
        // and not by another one.
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.name << ": " << loaded.error;
        EXPECT_EQ(loadedId, TAVRO::Platform::kNullGuid) << c.name;
    }
    GUID loadedId{};
    // The same host has just refused six files. That this load works shows the refusals left
    // nothing behind that stands in its way.
    EXPECT_TRUE(LoadProjectIntoHost(dir.Path("good.tvxp"), nullptr, bound.Host(),
                                    BoundHost::Tools(), loadedId)
                    .ok);
    EXPECT_FALSE(LoadProjectIntoHost(dir.Path("missing.tvxp"), nullptr, bound.Host(),
                                     BoundHost::Tools(), loadedId)
                     .ok);
}

TEST(ProjectFile, MultiProjectModeLoadsTheFileAsTheActiveMemberProject) {
    ScratchDir dir;
    const std::string path = dir.Path("p.tvxp");
    const GUID projectId = TAVRO::Platform::NewGuid();
    const ExtensionItem memo = Item("memo");
    const ExtensionItem cached = Item("survey", "FileCatchedAppData", 64);
    {
        // Saved by a host in single-project mode and loaded by one in multi-project mode: the file
        // does not depend on the mode.
        BoundHost single(false, projectId);
        ASSERT_TRUE(Projects().SetItem(&memo));
        ASSERT_TRUE(Projects().SetItem(&cached));
        ASSERT_TRUE(SaveProjectFromHost(path, single.Host(), BoundHost::Tools()).ok);
    }
    BoundHost multi(true);
    // Before the load there is no member: saving the active project fails and makes none.
    EXPECT_FALSE(SaveProjectFromHost(dir.Path("none.tvxp"), multi.Host(), BoundHost::Tools()).ok);
    std::vector<GUID> members;
    // The save that failed must not have created a member on the way; the list would otherwise
    // hold more than the loaded project below.
    ASSERT_TRUE(Projects().GetProjectIds(&members));
    EXPECT_TRUE(members.empty());

    GUID loadedId{};
    ASSERT_TRUE(LoadProjectIntoHost(path, nullptr, multi.Host(), BoundHost::Tools(), loadedId).ok);
    ASSERT_TRUE(Projects().GetProjectIds(&members));
    EXPECT_EQ(members, std::vector<GUID>{projectId});
    ExtensionItem probe;
    probe.id = memo.id;
    ASSERT_TRUE(Found(probe)) << "the member is the current project";
    EXPECT_EQ(probe, memo);
    ExtensionItem cachedProbe;
    cachedProbe.id = cached.id;
    ASSERT_TRUE(Found(cachedProbe));
    EXPECT_EQ(cachedProbe, cached);
    // The same kind of save that failed before the load works now that there is an active member.
    // It goes to another file, while the cached item still lies in the first one.
    ASSERT_TRUE(SaveProjectFromHost(dir.Path("again.tvxp"), multi.Host(), BoundHost::Tools()).ok);
}

} // namespace
