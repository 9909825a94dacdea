// The host slots that need no scene: directories, temporary names, the item codec behind
// WriteExtensionItem / ReadExtensionItem, project files, texts, values, block data and the
// scoped states.

#include "host/HostTestSupport.h"

#include "host/reference/ReferenceHost.h"
#include "tools/ToolsImp.h"

#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <OgreRay.h>
#include <gtest/gtest.h>

#include <cmath>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::ExtensionItem;
using TAVRO::Host::CReferenceHost;
using TAVRO::Host::HostScene;
using TAVRO::Host::HostSettings;
using TAVRO::Tools::CDataBlockFile;
using TAVRO::Tools::CDataFile;

// Checks the host slots on hosts that are given an empty scene, so the results come from settings,
// arguments and files alone. NestedItem supplies the item that the codec tests write to a block
// and then read back whole or cut short. Most tests build their own host and call it directly,
// while the block data test binds one and goes through the tools service. The last test turns to
// the slots that do need a scene and expects them to report failure, null or zero.
ExtensionItem NestedItem() {
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    // Text outside ASCII takes more bytes than characters, so a length counted in characters would
    // cut it.
    item.text1 = "模型 notes";
    item.text2 = "FileCatchedAppData";
    item.version = -7;
    // The blocks cover a short one, an empty one that must keep its place, and one whose length of
    // 1000 does not fit in a single byte.
    item.blocks = {{1, 2, 3}, {}, std::vector<uint8_t>(1000, 0xAB)};
    ExtensionItem child;
    child.id = TAVRO::Platform::NewGuid();
    child.text1 = "child";
    ExtensionItem grandchild;
    grandchild.text2 = "deep";
    // Children are stored as copies, so the grandchild has to be added before the child itself is
    // put into the item.
    child.children.push_back(grandchild);
    item.children = {child, ExtensionItem{}};
    return item;
}

TEST(ReferenceHostSlots, ItemCodecRoundTripsEveryFieldThroughTheSlots) {
    CReferenceHost host(HostSettings{}, HostScene{});
    const ExtensionItem item = NestedItem();
    CDataBlockFile block;
    ASSERT_TRUE(host.WriteExtensionItem(item, &block));
    const unsigned written = block.GetPosition();
    // Bytes behind the item catch a reader that runs on to the end of the block.
    ASSERT_TRUE(block.WriteBuffer("tail", 4));
    ASSERT_TRUE(block.Seek(0, 0));

    ExtensionItem read;
    // A value already in the target must be overwritten, not kept or appended to.
    read.text1 = "replaced";
    ASSERT_TRUE(host.ReadExtensionItem(read, &block));
    EXPECT_EQ(read, item);
    // The item ends where the writer ended it: what follows is untouched.
    EXPECT_EQ(block.GetPosition(), written);
}

TEST(ReferenceHostSlots, ItemCodecRefusesMissingStreamsAndCutBytes) {
    CReferenceHost host(HostSettings{}, HostScene{});
    ExtensionItem item = NestedItem();
    EXPECT_FALSE(host.WriteExtensionItem(item, nullptr));
    EXPECT_FALSE(host.ReadExtensionItem(item, nullptr));

    CDataBlockFile whole;
    ASSERT_TRUE(host.WriteExtensionItem(item, &whole));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(whole.SaveAndFree(bytes));
    // One missing byte at the very end is the hardest cut to notice, since all that comes before
    // it still decodes.
    bytes.resize(bytes.size() - 1);
    CDataBlockFile cut;
    ASSERT_TRUE(cut.AttachBinBlock(bytes));
    ExtensionItem read;
    EXPECT_FALSE(host.ReadExtensionItem(read, &cut));
    // Fields decoded before the cut must not reach the caller.
    EXPECT_EQ(read, ExtensionItem{});
}

TEST(ReferenceHostSlots, AppDirectoryIsTheCommandLinesOrNone) {
    HostSettings settings;
    CReferenceHost without(settings, HostScene{});
    std::string directory = "unchanged";
    EXPECT_FALSE(without.GetAppDirectory(directory));
    // On failure the caller's text stays as it was instead of being cleared.
    EXPECT_EQ(directory, "unchanged");

    settings.appDirectory = "/opt/plugins";
    CReferenceHost with(settings, HostScene{});
    ASSERT_TRUE(with.GetAppDirectory(directory));
    EXPECT_EQ(directory, "/opt/plugins");
    EXPECT_EQ(with.GetHostPathA(), "/opt/plugins");
}

TEST(ReferenceHostSlots, TempNamesAreAcceptedOnceAndOnlyInTheTempDirectory) {
    CReferenceHost host(HostSettings{}, HostScene{});
    const std::string fresh = CDataFile::GetTempFileNameA();
    ASSERT_FALSE(fresh.empty());
    // 1 means the name is accepted, 0 that it is refused.
    EXPECT_EQ(host.ClaimTempFileName(fresh), 1);
    EXPECT_EQ(host.ClaimTempFileName(fresh), 0) << "a name is handed out once";
    // Only names directly in the temp directory count, not those in folders below it.
    EXPECT_EQ(host.ClaimTempFileName(TAVRO::Platform::TempDirectory() + "/sub/dir/x"), 0);
    EXPECT_EQ(host.ClaimTempFileName("/etc/passwd"), 0);
    // This path begins with the temp directory's text yet leads out of it, so comparing prefixes
    // alone would not do.
    EXPECT_EQ(host.ClaimTempFileName(TAVRO::Platform::TempDirectory() + "/../etc/x"), 0);
    // The directory without a file name is not a name to claim.
    EXPECT_EQ(host.ClaimTempFileName(TAVRO::Platform::TempDirectory() + "/"), 0);
    TAVRO::Platform::DeleteFilePath(fresh);
}

TEST(ReferenceHostSlots, ProjectDataOpensOnlyTheRememberedFileReadOnly) {
    TAVRO::Test::ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    TAVRO::Test::WriteWholeFile(path, {1, 2, 3, 4});
    CReferenceHost host(HostSettings{}, HostScene{});
    TAVRO::APP::System::DataFileSlot slot;
    slot.id = TAVRO::Platform::NewGuid();
    slot.kind = TAVRO::APP::System::DataFileSlot::kProjectData;

    CDataFile unknown;
    // The slot's id has no remembered path yet, so the open fails and the file object stays
    // closed.
    EXPECT_FALSE(host.OpenProjectDataFile(&slot, &unknown));
    EXPECT_FALSE(unknown.IsOpen());

    host.RememberProjectFile(slot.id, path);
    CDataFile file;
    ASSERT_TRUE(host.OpenProjectDataFile(&slot, &file));
    unsigned value = 0;
    ASSERT_TRUE(file.Read(value));
    // The bytes 1, 2, 3, 4 are read with the lowest first, which gives 0x04030201.
    EXPECT_EQ(value, 0x04030201u);
    EXPECT_FALSE(file.Write(value)) << "the saved data is opened for reading only";
    EXPECT_FALSE(host.OpenProjectDataFile(nullptr, &file));
    EXPECT_FALSE(host.OpenProjectDataFile(&slot, nullptr));
}

TEST(ReferenceHostSlots, ModeAndActiveProjectComeFromTheSettings) {
    HostSettings settings;
    settings.activeProjectId = TAVRO::Platform::NewGuid();
    CReferenceHost single(settings, HostScene{});
    EXPECT_EQ(single.IsMultiProjectMode(), 0);
    EXPECT_EQ(single.HostValueC(), 0);
    EXPECT_EQ(single.GetActiveProjectId(), settings.activeProjectId);

    settings.multiProject = true;
    CReferenceHost multi(settings, HostScene{});
    EXPECT_EQ(multi.IsMultiProjectMode(), 1);
    EXPECT_EQ(multi.HostValueC(), 1);
    const GUID other = TAVRO::Platform::NewGuid();
    // The settings supply only the starting id; a later call replaces it for this host.
    multi.SetActiveProjectId(other);
    EXPECT_EQ(multi.GetActiveProjectId(), other);
}

TEST(ReferenceHostSlots, TextQueriesDeriveTheNamesSceneObjectsAreMatchedBy) {
    CReferenceHost host(HostSettings{}, HostScene{});
    // Blanks and line ends are trimmed at both ends, while the folder part stays.
    EXPECT_EQ(host.HostTextQueryA("  site/Tower.mesh \n"), "site/Tower.mesh");
    EXPECT_EQ(host.HostTextQueryB("site/Tower.mesh"), "Tower.mesh");
    EXPECT_EQ(host.HostTextQueryC("site/Tower.mesh"), "Tower");
    // A leading dot starts the name and is no extension; cutting there would leave an empty text.
    EXPECT_EQ(host.HostTextQueryC(".hidden"), ".hidden");
    EXPECT_EQ(host.HostTextQueryB(""), "");
    // Only ASCII letters are raised, so the accented one passes through unchanged.
    EXPECT_EQ(host.HostTextQueryD("Tower-1 é"), "TOWER-1 é");
    EXPECT_EQ(host.HostTextQueryWithValueA("tower", -2), "tower#-2");
    // Parts are counted from zero and empty ones are skipped: a is 0, b is 1, c is 2. An index
    // past the end or below zero gives an empty text.
    EXPECT_EQ(host.HostTextQueryWithValueB("/a//b/c", 1), "b");
    EXPECT_EQ(host.HostTextQueryWithValueB("/a//b/c", 3), "");
    EXPECT_EQ(host.HostTextQueryWithValueB("/a//b/c", -1), "");
    EXPECT_TRUE(host.HostTextPairTest("Tower.Mesh", "tower.mesh"));
    EXPECT_FALSE(host.HostTextPairTest("tower", "towers"));
    EXPECT_TRUE(host.HostTextValueTest("42", 42));
    // The text must be the value's own decimal form, so parsing it as a number would wrongly
    // accept the leading zero.
    EXPECT_FALSE(host.HostTextValueTest("042", 42));
}

TEST(ReferenceHostSlots, AnglesAndValuesAreExact) {
    CReferenceHost host(HostSettings{}, HostScene{});
    // Exact equality is meant here, while the conversions below may differ by a few rounding
    // steps.
    EXPECT_EQ(host.GetPi(), std::acos(-1.0));
    EXPECT_DOUBLE_EQ(host.RadiansToDegrees(host.GetPi() / 2), 90.0);
    EXPECT_DOUBLE_EQ(host.DegreesToRadians(180.0), host.GetPi());
    EXPECT_EQ(host.HostValueA(), 110);
    EXPECT_EQ(host.HostValueB(), 116);
    EXPECT_EQ(host.HostSceneOpB(17), 17);
    EXPECT_EQ(host.HostSceneOpC(1, 2, 3), 0);
}

TEST(ReferenceHostSlots, BlockDataRoundTripsThroughTheToolsService) {
    // Stays in scope for the whole test, because the tools calls below name no host.
    TAVRO::Test::BoundHost bound;
    TAVRO::APP::System::CToolsImp& tools =
        *TAVRO::APP::SingleInstance<TAVRO::APP::System::CToolsImp>::Get();
    std::vector<unsigned char> bytes;
    // The first number comes back as the item's version and the second as decimal text in text2.
    ASSERT_TRUE(tools.WriteHostBlock(7, bytes, -3, "view settings"));
    ExtensionItem item;
    item.id = TAVRO::Platform::NewGuid();
    ASSERT_TRUE(tools.ReadHostBlock(bytes, item));
    EXPECT_EQ(item.version, 7);
    EXPECT_EQ(item.text1, "view settings");
    EXPECT_EQ(item.text2, "-3");
    EXPECT_TRUE(item.blocks.empty());

    // A block count that the bytes cannot hold is refused, not allocated.
    std::vector<unsigned char> lying = bytes;
    // With no blocks the data ends in the block count, so raising its last byte claims blocks for
    // which no bytes follow.
    lying[lying.size() - 1] = 0x7F;
    ExtensionItem untouched;
    EXPECT_FALSE(tools.ReadHostBlock(lying, untouched));
}

TEST(ReferenceHostSlots, ScopedStatesRestoreInReverseOrder) {
    CReferenceHost host(HostSettings{}, HostScene{});
    // Each call returns a value that its matching restore must be given, and nested calls are
    // undone from the innermost outwards.
    const int32_t outer = host.ShieldOffProgressTrace();
    const int32_t inner = host.ShieldOffProgressTrace();
    EXPECT_EQ(host.ProgressTraceShieldDepth(), 2);
    host.RestoreProgressTrace(inner);
    EXPECT_EQ(host.ProgressTraceShieldDepth(), 1);
    host.RestoreProgressTrace(outer);
    EXPECT_EQ(host.ProgressTraceShieldDepth(), 0);

    const int32_t skip = host.SkipWaiting();
    const int32_t texMap = host.PushTexMapUser();
    const int32_t style = host.PushRenderStyleUser();
    // One entry in each of the three states adds up to 3, and after the matching calls the sum
    // must be 0 again.
    EXPECT_EQ(host.WaitingSkipDepth() + host.TexMapUserDepth() + host.RenderStyleUserDepth(), 3);
    host.PopRenderStyleUser(style);
    host.PopTexMapUser(texMap);
    host.RestoreWaiting(skip);
    EXPECT_EQ(host.WaitingSkipDepth() + host.TexMapUserDepth() + host.RenderStyleUserDepth(), 0);
}

TEST(ReferenceHostSlots, WithoutASceneEverySceneAndCameraSlotFails) {
    CReferenceHost host(HostSettings{}, HostScene{});
    EXPECT_EQ(host.GetSceneManager(), nullptr);
    EXPECT_EQ(host.GetCamera(), nullptr);
    EXPECT_EQ(host.GetMainWindow(), nullptr);
    EXPECT_FALSE(host.SetCameraFrame(0, 0, 0, 1, 0, 0, 0, 0, 1));
    // One variable can stand for all nine outputs, since the call must fail and its values are not
    // looked at.
    float x = 0;
    EXPECT_FALSE(host.GetCameraFrame(&x, &x, &x, &x, &x, &x, &x, &x, &x));
    double fov = 0;
    EXPECT_FALSE(host.GetFieldOfView(&fov));
    EXPECT_FALSE(host.SyncPerspectiveCamera());
    EXPECT_FALSE(host.HostCameraOpA(1, 2, 3));
    EXPECT_FALSE(host.HostCameraOpB(1, 2, 3));
    EXPECT_EQ(host.HostSceneValueA(), 0);
    Ogre::Vector3 hit;
    EXPECT_FALSE(host.RayQuery(0, Ogre::Ray(), hit, 0, 0));
    // A pointer that is not null, and is never followed, shows that the failed lookup itself
    // clears the output.
    Ogre::SceneNode* node = reinterpret_cast<Ogre::SceneNode*>(1);
    EXPECT_FALSE(host.FindSceneNode("x", node));
    EXPECT_EQ(node, nullptr);
    int32_t width = 0;
    EXPECT_FALSE(host.GetViewportSize(&width, &width));
}

} // namespace
} // namespace TAVRO::Test
