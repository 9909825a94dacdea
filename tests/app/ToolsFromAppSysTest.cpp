// The host's direct entry points (IToolsFromAppSys slots 1 to 8) against the real services, with
// the reference host deciding the project mode.

#include "host/HostTestSupport.h"

#include "app/ToolsFromAppSysImp.h"
#include "project/SceneImp.h"
#include "story/StoryPersistence.h"

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CProjectImp;
using TAVRO::APP::System::ExtensionItem;
using TAVRO::Tools::CDataFile;

// The same service object that the entry points under test work on, so a test can set up data here
// and read back what a call through Tools() did to it.
CProjectImp& Projects() {
    return *TAVRO::APP::SingleInstance<CProjectImp>::Get();
}

TAVRO::APP::IToolsFromAppSys& Tools() {
    return BoundHost::Tools();
}

// Each call draws a new id, so two items with equal text still count as different ones. The id is
// what the tests later look an item up by.
ExtensionItem Item(const char* text) {
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    item.text1 = text;
    return item;
}

// Asks the multi-project side directly, whatever mode the host is in. That lets a single-mode test
// check that the list stayed empty.
std::vector<GUID> MemberIds() {
    std::vector<GUID> ids;
    Projects().Multi().GetProjectIds(&ids);
    return ids;
}

// A data file on a fresh temporary path, deleted at the end.
class TempDataFile {
public:
    // The constructor body uses EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow. A failed open is therefore reported, but the test goes on.
    TempDataFile() : path_(CDataFile::GetTempFileNameA()) {
        EXPECT_EQ(file_.Open(path_.c_str(), 0x1002), 1u);
    }
    // The file is closed before its path is deleted, so the delete does not meet a handle this
    // object still holds.
    ~TempDataFile() {
        file_.Close();
        TAVRO::Platform::DeleteFilePath(path_);
    }
    CDataFile& File() { return file_; }
    CDataFile* operator->() { return &file_; }

private:
    // Declared before file_, so the path is ready when the constructor body opens the file.
    std::string path_;
    CDataFile file_;
};

// A project stream holding `item`, saved by the single-mode project.
void SaveStreamWith(const ExtensionItem& item, CDataFile& file) {
    // This host lives only as long as the helper. The caller binds its own afterwards, often in
    // multi mode, and the item reaches that one through the file.
    BoundHost single;
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_TRUE(Projects().SetItem(&item));
    const GUID id = single.Host().GetActiveProjectId();
    ASSERT_TRUE(Tools().SaveProjectData(&id, &file));
    // Saving leaves the position behind the written data, and a load reads from the current
    // position, so the stream is handed back rewound.
    ASSERT_TRUE(file.Seek(0, 0));
}

TEST(ToolsFromAppSys, SavingAnUnknownMemberFailsAndMakesNoMember) {
    // The argument true puts the reference host in multi mode; the default is single mode.
    BoundHost multi(true);
    TempDataFile file;
    const GUID unknown = TAVRO::Platform::NewGuid();
    EXPECT_FALSE(Tools().SaveProjectData(&unknown, &file.File()));
    EXPECT_TRUE(MemberIds().empty());
    EXPECT_EQ(file->Length(), 0u) << "nothing was written";
    EXPECT_FALSE(Tools().SaveProjectData(nullptr, &file.File()));
}

TEST(ToolsFromAppSys, LoadingInMultiModeMakesTheMissingMemberAndClearFirstDropsTheOthers) {
    TempDataFile file;
    const ExtensionItem memo = Item("memo");
    SaveStreamWith(memo, file.File());

    BoundHost multi(true);
    const GUID first = TAVRO::Platform::NewGuid();
    const GUID second = TAVRO::Platform::NewGuid();
    ASSERT_TRUE(Tools().LoadProjectData(&first, &file.File(), 110, true));
    // The first load moved the position, so every reuse of the stream needs a rewind first.
    ASSERT_TRUE(file->Seek(0, 0));
    // With clear first off, the member from the first load stays, which gives two members.
    ASSERT_TRUE(Tools().LoadProjectData(&second, &file.File(), 110, false));
    EXPECT_EQ(MemberIds().size(), 2u);
    ExtensionItem probe;
    // Only the id is set; GetItemOf fills in the rest, so the comparison with memo covers the
    // loaded content.
    probe.id = memo.id;
    EXPECT_TRUE(Projects().GetItemOf(&second, &probe));
    EXPECT_EQ(probe, memo);

    // A member that exists now is saved into the stream.
    TempDataFile out;
    EXPECT_TRUE(Tools().SaveProjectData(&second, &out.File()));
    EXPECT_GT(out->Length(), 0u);

    ASSERT_TRUE(file->Seek(0, 0));
    const GUID third = TAVRO::Platform::NewGuid();
    // Clear first drops both earlier members before the third is made, so the list is exactly the
    // new id.
    ASSERT_TRUE(Tools().LoadProjectData(&third, &file.File(), 110, true));
    EXPECT_EQ(MemberIds(), std::vector<GUID>{third});
    EXPECT_FALSE(Tools().LoadProjectData(nullptr, &file.File(), 110, true));
}

TEST(ToolsFromAppSys, SingleModeSavesAndLoadsTheOneProjectUnderAnyId) {
    TempDataFile file;
    const ExtensionItem memo = Item("memo");
    SaveStreamWith(memo, file.File());

    BoundHost single;
    ExtensionItem probe;
    probe.id = memo.id;
    // The new host starts without the item, so finding it after the load proves that it came from
    // the file.
    ASSERT_FALSE(Projects().GetItem(&probe));
    // Not the id the stream was saved under. The load accepts it, and the project then reports
    // this id as its own.
    const GUID any = TAVRO::Platform::NewGuid();
    ASSERT_TRUE(Tools().LoadProjectData(&any, &file.File(), 109, true));
    ASSERT_TRUE(Projects().GetItem(&probe));
    EXPECT_EQ(probe, memo);
    GUID projectId{};
    ASSERT_TRUE(Projects().GetProjectId(&projectId));
    EXPECT_EQ(projectId, any);
    EXPECT_TRUE(MemberIds().empty()) << "single mode makes no member";

    // Without the rewind, the refusal could come from reading at the end of the stream instead of
    // from the version.
    ASSERT_TRUE(file->Seek(0, 0));
    EXPECT_FALSE(Tools().LoadProjectData(&any, &file.File(), 108, true))
        << "host file versions below 109 are refused";
}

TEST(ToolsFromAppSys, ClearingProjectDataClearsBothSides) {
    TempDataFile file;
    const ExtensionItem memberMemo = Item("member memo");
    SaveStreamWith(memberMemo, file.File());
    const ExtensionItem singleMemo = Item("single memo");

    BoundHost multi(true);
    const GUID member = TAVRO::Platform::NewGuid();
    ASSERT_TRUE(Tools().LoadProjectData(&member, &file.File(), 110, true));
    // Written straight to the single side, because the bound host is in multi mode. Each side now
    // holds one item for the clear to remove.
    ASSERT_TRUE(Projects().Single().SetItem(&singleMemo));

    EXPECT_TRUE(Tools().ClearProjectData());
    ExtensionItem probe;
    probe.id = memberMemo.id;
    EXPECT_FALSE(Projects().GetItemOf(&member, &probe));
    probe.id = singleMemo.id;
    EXPECT_FALSE(Projects().Single().GetItem(&probe));
    EXPECT_EQ(MemberIds(), std::vector<GUID>{member}) << "members are emptied, not deleted";
}

// Stand-ins for the two sides of ClearProjectData, answering as told and counting the calls.
struct FakeMembers {
    bool answer = true;
    int calls = 0;
    // There is no base class here, so ClearBothProjectSides has to accept the members side by this
    // call alone.
    bool ClearMembers() {
        ++calls;
        return answer;
    }
};

// Derives from the real single project and replaces just its clear, so no project data is touched.
class FakeSingle final : public TAVRO::APP::System::CProjectSingleImp {
public:
    bool answer = true;
    int calls = 0;
    bool ClearProject() override {
        ++calls;
        return answer;
    }
};

TEST(ToolsFromAppSys, ClearingProjectDataFailsWhenEitherSideFailsYetTellsBoth) {
    // The result is the logical AND of the two answers. The row {false, true, false} matters most:
    // a short-circuiting && would skip the single side after the first failure, and its call count
    // would be 0 instead of 1.
    const struct {
        bool members;
        bool single;
        bool result;
    } cases[] = {
        {true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases) {
        FakeMembers members;
        members.answer = c.members;
        FakeSingle single;
        single.answer = c.single;
        EXPECT_EQ(TAVRO::APP::ClearBothProjectSides(members, single), c.result)
            << "members " << c.members << ", single " << c.single;
        EXPECT_EQ(members.calls, 1);
        EXPECT_EQ(single.calls, 1);
    }
}

TEST(ToolsFromAppSys, StorySlotsMakeSaveAndReloadTheStory) {
    BoundHost bound;
    TAVRO::APP::System::CStoryImp& stories =
        *TAVRO::APP::SingleInstance<TAVRO::APP::System::CStoryImp>::Get();
    EXPECT_FALSE(Tools().LoadStoryData()) << "the project holds no story item yet";

    TAVRO::APP::System::IStory::IDataStory* story = Tools().NewStory();
    ASSERT_NE(story, nullptr);
    TAVRO::APP::System::IObject* found = nullptr;
    // A new story can be found by id before any book lists it; the test itself inserts it into the
    // book below.
    ASSERT_TRUE(stories.FindObject(story->GetID(), &found));
    EXPECT_EQ(found, story);
    story->SetName("tour");
    // Copied before DeleteAll, after which the story pointer is not used again.
    const GUID storyId = story->GetID();
    ASSERT_TRUE(stories.GetStoryBook()->InsertStory(0, story));

    ASSERT_TRUE(Tools().SaveStoryData());
    ExtensionItem storyItem;
    storyItem.id = TAVRO::APP::System::StoryTypeId();
    EXPECT_TRUE(Projects().GetItem(&storyItem)) << "the story is an item of the project";

    // Emptying the store first means the story found after the load can only have come from the
    // project item.
    ASSERT_TRUE(stories.DeleteAll());
    ASSERT_EQ(stories.GetStoryBook()->GetStoryCount(), 0);
    ASSERT_TRUE(Tools().LoadStoryData());
    ASSERT_EQ(stories.GetStoryBook()->GetStoryCount(), 1);
    TAVRO::APP::System::IStory::IDataStory* back = nullptr;
    ASSERT_TRUE(stories.GetStoryBook()->GetStory(0, &back));
    EXPECT_EQ(back->GetID(), storyId);
    EXPECT_EQ(back->GetName(), "tour");
}

TEST(ToolsFromAppSys, SceneSlotsMatchRegisteredObjectsByNameAndClearThem) {
    BoundHost bound;
    TAVRO::APP::System::CSceneImp& scene =
        *TAVRO::APP::SingleInstance<TAVRO::APP::System::CSceneImp>::Get();
    TAVRO::APP::System::SceneObjectRecord record;
    record.id = TAVRO::Platform::NewGuid();
    record.listener = TAVRO::Platform::NewGuid();
    record.text3 = "tower"; // the host's TextQueryC: the name's last part without extension
    record.flagB = true;
    ASSERT_TRUE(scene.AddSceneObject(&record));

    // Both flags start opposite to the expected answers, so the check also shows that the call
    // writes both of them.
    bool a = true;
    bool b = false;
    ASSERT_TRUE(Tools().NotifySceneObjectsByName("site/tower.mesh", false, &a, &b));
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // No match is still a successful call; b was true from the call before and is set back to
    // false.
    ASSERT_TRUE(Tools().NotifySceneObjectsByName("site/Tower.mesh", false, &a, &b));
    EXPECT_FALSE(b) << "letter case counts";

    EXPECT_TRUE(Tools().ClearSceneObjects());
    ASSERT_TRUE(Tools().NotifySceneObjectsByName("site/tower.mesh", false, &a, &b));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST(ToolsFromAppSys, WithoutAHostOnlyWhatTheServicesDoWithoutOneWorks) {
    // Precondition: no earlier test may have left a host bound, or the refusals below would prove
    // nothing.
    ASSERT_EQ(TAVRO::APP::GetAppManager()->GetHost(), nullptr);
    bool a = true;
    bool b = true;
    // Unlike the no-match case this call fails, yet it still sets both flags to false.
    EXPECT_FALSE(Tools().NotifySceneObjectsByName("tower", false, &a, &b));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(Tools().ClearSceneObjects());
    EXPECT_TRUE(Tools().ClearProjectData());
    // Without a host the project is in single mode, but its items (the story's among them) need
    // the host's item writer: the save fails.
    TempDataFile file;
    const GUID id = TAVRO::Platform::NewGuid();
    EXPECT_FALSE(Tools().SaveProjectData(&id, &file.File()));
    // The services outlive this test, so project data and stories are dropped here to keep them
    // out of later tests.
    Tools().ClearProjectData();
    TAVRO::APP::SingleInstance<TAVRO::APP::System::CStoryImp>::Get()->DeleteAll();
}

// Without a drawing root the 3D drawing service has nothing to clear: the clear succeeds at once.
TEST(ToolsFromAppSys, ClearAll3DDrawingsWithNoDrawingsSucceeds) {
    EXPECT_TRUE(Tools().ClearAll3DDrawings());
}

// Without OGRE the 2D drawing service has no layers: destroying all of them succeeds at once.
TEST(ToolsFromAppSys, DestroyAll2DLayersWithNoLayersSucceeds) {
    EXPECT_TRUE(Tools().DestroyAll2DLayers());
}

} // namespace
} // namespace TAVRO::Test
