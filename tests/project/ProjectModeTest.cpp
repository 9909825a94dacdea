// The project service's mode dispatch: single-project mode works on one project whatever id is
// passed, multi-project mode on members keyed by id, the mode asked anew on every call.

#include "ProjectTestSupport.h"

namespace TAVRO::Test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ProjectModeTest : public ProjectTest {
protected:
    // Makes a member under `id` by loading an empty saved project into it.
    void MakeMember(const GUID& id) {
        // A member comes into being by loading, not by storing an item, so an empty project is
        // saved first to have something to load.
        CProjectSingleImp empty;
        // Built from Data1 alone, so ids that differ only in their other fields write the same
        // file one after the other.
        const std::string name = "member-" + std::to_string(id.Data1);
        SaveToFile(empty, id, name);
        CDataFile file;
        ASSERT_EQ(file.Open(SavedPath(name).c_str(), CDataFile::kModeRead), 1u);
        // The last argument, false, keeps the members that already exist, so repeated calls build
        // up a set.
        ASSERT_TRUE(Service().Multi().LoadMember(&id, &file, 109, false));
    }
};

TEST_F(ProjectModeTest, SingleModeIgnoresTheProjectId) {
    const ExtensionItem stored = MakeItem(MakeGuid(1));
    const GUID anyProject = MakeGuid(99);
    // Stored under one project id and then found under the null id, an unrelated id and the
    // original one, since single-project mode has just one place to look.
    ASSERT_TRUE(Service().SetItemOf(&anyProject, &stored));

    for (const GUID& projectId : {TAVRO::Platform::kNullGuid, MakeGuid(5), anyProject}) {
        ExtensionItem got;
        got.id = stored.id;
        EXPECT_TRUE(Service().GetItemOf(&projectId, &got));
        EXPECT_EQ(got, stored);
    }
    ExtensionItem viaCurrent;
    viaCurrent.id = stored.id;
    EXPECT_TRUE(Service().GetItem(&viaCurrent));
    EXPECT_EQ(viaCurrent, stored);

    const GUID otherProject = MakeGuid(6);
    // Removing through yet another id takes the item from that same project, so the second removal
    // finds nothing.
    EXPECT_TRUE(Service().RemoveItemOf(&otherProject, &stored.id));
    EXPECT_FALSE(Service().RemoveItem(&stored.id));
}

TEST_F(ProjectModeTest, ProjectIdListsPerMode) {
    std::vector<GUID> ids{MakeGuid(42)};
    // The two list calls differ here: GetProjectIds fails and leaves the caller's vector alone,
    // whereas QueryIdList succeeds and empties it.
    EXPECT_FALSE(Service().GetProjectIds(&ids));
    EXPECT_THAT(ids, ElementsAre(MakeGuid(42)));
    EXPECT_TRUE(Service().QueryIdList(7, &ids));
    EXPECT_THAT(ids, IsEmpty());

    mode = 1;
    ids = {MakeGuid(42)};
    EXPECT_TRUE(Service().GetProjectIds(&ids));
    EXPECT_THAT(ids, IsEmpty());
    // Created out of order on purpose. The list comes back ascending with the first number
    // compared before the rest: 2 with 0xFF precedes plain 3, which precedes 3 with 0x01.
    MakeMember(MakeGuid(3, 0x01));
    MakeMember(MakeGuid(3));
    MakeMember(MakeGuid(2, 0xFF));
    EXPECT_TRUE(Service().GetProjectIds(&ids));
    EXPECT_THAT(ids, ElementsAre(MakeGuid(2, 0xFF), MakeGuid(3), MakeGuid(3, 0x01)));
    ids = {MakeGuid(42)};
    // Three members exist at this point, yet the answer is still an empty list.
    EXPECT_TRUE(Service().QueryIdList(0, &ids));
    EXPECT_THAT(ids, IsEmpty());
}

TEST_F(ProjectModeTest, FileCachedTypeNameInBothModes) {
    // The exact spelling matters, because a fetch that names file-cached items passes this text as
    // text2.
    EXPECT_EQ(Service().GetFileCachedTypeName(), "FileCatchedAppData");
    mode = 1;
    EXPECT_EQ(Service().GetFileCachedTypeName(), "FileCatchedAppData");
}

TEST_F(ProjectModeTest, MultiModeWorksOnMembersOnly) {
    mode = 1;
    const GUID member = MakeGuid(10);
    const GUID stranger = MakeGuid(11);
    const ExtensionItem item = MakeItem(MakeGuid(1));
    // Storing under an unknown id must fail rather than create a member. Both ways in are tried:
    // the id passed directly, and the id the host reports as active.
    EXPECT_FALSE(Service().SetItemOf(&stranger, &item));
    activeProject = stranger;
    EXPECT_FALSE(Service().SetItem(&item));
    std::vector<GUID> ids;
    ASSERT_TRUE(Service().GetProjectIds(&ids));
    EXPECT_THAT(ids, IsEmpty()) << "an unknown project id adds no member";

    MakeMember(member);
    EXPECT_TRUE(Service().SetItemOf(&member, &item));
    ExtensionItem got;
    got.id = item.id;
    EXPECT_FALSE(Service().GetItem(&got)) << "the active project is still the stranger";
    // Calls without a project id follow the host's active project, so the same fetch succeeds as
    // soon as that changes.
    activeProject = member;
    EXPECT_TRUE(Service().GetItem(&got));
    EXPECT_EQ(got, item);
    EXPECT_FALSE(Service().RemoveItemOf(&stranger, &item.id));
    EXPECT_TRUE(Service().RemoveItem(&item.id));
}

// The two ids come from different sources. In single-project mode GetCurrentProjectId gives the
// host's active id, 77, while GetProjectId gives the one set on the project, 55. In multi-project
// mode GetProjectId gives the host's id too.
TEST_F(ProjectModeTest, CurrentAndProjectIdsComeFromTheRightPlace) {
    activeProject = MakeGuid(77);
    const GUID saved = MakeGuid(55);
    SingleProject().SetProjectId(&saved);
    GUID id{};
    EXPECT_TRUE(Service().GetCurrentProjectId(&id));
    EXPECT_EQ(id, activeProject);
    EXPECT_TRUE(Service().GetProjectId(&id));
    EXPECT_EQ(id, saved);
    mode = 1;
    EXPECT_TRUE(Service().GetProjectId(&id));
    EXPECT_EQ(id, activeProject);
}

TEST_F(ProjectModeTest, SwitchingModeSendsTheNextCallToTheOtherMemberAndKeepsItems) {
    const GUID member = MakeGuid(10);
    MakeMember(member);
    activeProject = member;
    // Both items have the same id and differ in version, so the version fetched tells which
    // project answered.
    const ExtensionItem inSingle = MakeItem(MakeGuid(1), "", 1);
    const ExtensionItem inMulti = MakeItem(MakeGuid(1), "", 2);
    ASSERT_TRUE(Service().SetItem(&inSingle));
    mode = 1;
    ASSERT_TRUE(Service().SetItem(&inMulti));

    ExtensionItem got;
    got.id = inSingle.id;
    ASSERT_TRUE(Service().GetItem(&got));
    EXPECT_EQ(got.version, 2);
    mode = 0;
    ASSERT_TRUE(Service().GetItem(&got));
    EXPECT_EQ(got.version, 1);
    // Only exactly 1 means multi-project mode.
    mode = 2;
    ASSERT_TRUE(Service().GetItem(&got));
    EXPECT_EQ(got.version, 1);
    EXPECT_FALSE(Service().IsMultiProject());
}

TEST_F(ProjectModeTest, ModeIsAskedOnEveryCall) {
    // One question for each of the three calls below. A remembered mode would ask less often, and
    // a call that asked again halfway could see two different modes.
    EXPECT_CALL(host, IsMultiProjectMode()).Times(3);
    const ExtensionItem item = MakeItem(MakeGuid(1));
    Service().SetItem(&item);
    Service().GetFileCachedTypeName();
    Service().IsMultiProject();
}

TEST_F(ProjectModeTest, WithoutAHostCallsNeedingItFail) {
    // The checks up to the rebinding at the end are all EXPECT, so a failure doesn't leave the
    // test early with no host bound.
    ProjectSuiteServices::Bind(nullptr);
    GUID id{};
    EXPECT_FALSE(Service().IsMultiProject());
    EXPECT_FALSE(Service().GetCurrentProjectId(&id));
    // Single-project mode's in-memory items need no host.
    const ExtensionItem item = MakeItem(MakeGuid(1));
    EXPECT_TRUE(Service().SetItem(&item));
    const ExtensionItem cached = MakeCachedItem(MakeGuid(2));
    // A file-cached item does need the host, which has to accept the temporary file's name and
    // encode the item.
    EXPECT_FALSE(Service().SetItem(&cached));
    ProjectSuiteServices::Bind(&host);
}

TEST_F(ProjectModeTest, LoadMemberDeleteAllAndClearMembers) {
    CProjectSingleImp source;
    const ExtensionItem item = MakeItem(MakeGuid(1));
    ASSERT_TRUE(source.SetItem(&item));
    SaveToFile(source, MakeGuid(20), "with-item");
    MakeMember(MakeGuid(21));

    CMultiModeProjectImp& multi = Service().Multi();
    {
        CDataFile file;
        ASSERT_EQ(file.Open(SavedPath("with-item").c_str(), CDataFile::kModeRead), 1u);
        const GUID id = MakeGuid(20);
        // Loaded beside member 21, which was made earlier and must remain. The list then shows
        // both, in order of id and not of loading.
        ASSERT_TRUE(multi.LoadMember(&id, &file, 109, false));
    }
    std::vector<GUID> ids;
    multi.GetProjectIds(&ids);
    EXPECT_THAT(ids, ElementsAre(MakeGuid(20), MakeGuid(21)));
    ASSERT_NE(multi.FindMember(MakeGuid(20)), nullptr);
    EXPECT_EQ(multi.FindMember(MakeGuid(20))->Items().count(item.id), 1u);

    // ClearMembers empties the members but keeps them, so ids 20 and 21 are still listed while the
    // item is gone. DeleteAllMembers, at the end, removes the members themselves.
    EXPECT_TRUE(multi.ClearMembers());
    multi.GetProjectIds(&ids);
    EXPECT_THAT(ids, ElementsAre(MakeGuid(20), MakeGuid(21))) << "clearing keeps the members";
    EXPECT_TRUE(multi.FindMember(MakeGuid(20))->Items().empty());

    {
        CDataFile file;
        ASSERT_EQ(file.Open(SavedPath("with-item").c_str(), CDataFile::kModeRead), 1u);
        const GUID id = MakeGuid(22);
        // With true as the last argument members 20 and 21 are deleted before the load, which
        // leaves 22 alone in the list.
        ASSERT_TRUE(multi.LoadMember(&id, &file, 109, true));
    }
    multi.GetProjectIds(&ids);
    EXPECT_THAT(ids, ElementsAre(MakeGuid(22))) << "clearFirst deletes every member first";

    EXPECT_TRUE(multi.DeleteAllMembers());
    multi.GetProjectIds(&ids);
    EXPECT_THAT(ids, IsEmpty());
}

} // namespace
} // namespace TAVRO::Test
