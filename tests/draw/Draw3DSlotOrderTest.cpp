// The operations of the 3D drawing service and of its collector sit in the slots of their
// interfaces: the implementations' own member pointers, read back as virtual-table indices.

#include "abi/VtableIndex.h"
#include "draw/3DDrawToolsImp.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::C3DDrawToolsImp;
using TAVRO::APP::System::COgreResourceCollector_I3DDrawTools_DrawingsNode;

// Compares one class's whole table in a single check. Slots matter because a caller compiled
// against an interface calls a virtual function by its index: after a reorder, an old caller still
// links and runs but reaches the wrong operation.
void ExpectSlots(const std::vector<SlotCase>& cases) {
    std::vector<SlotRow> expected;
    std::vector<SlotRow> actual;
    // Both lists start empty and are filled here from the same cases, the claimed slots in one and
    // the slots found in the other.
    TAVRO::Test::SplitSlotTable(cases, true, expected, actual);
    // Vector equality also covers length and order. A mismatch doesn't end the test, so checks
    // that follow a call of this helper still run.
    EXPECT_EQ(actual, expected);
}

TEST(Draw3DSlotOrder, C3DDrawToolsImp) {
    // The numbers run from 1 to 34 without a gap, so one virtual function inserted before
    // CreateMesh would move it from 30 to 31 and shift the four after it too. Related operations
    // are not neighbours (SetTransform is 13, SetWorldTransform 27, SetLocalTransform 34), so the
    // declarations can't be regrouped by topic.
    ExpectSlots({
        TAVRO_SLOT(1, C3DDrawToolsImp, ColourNamedObject),
        TAVRO_SLOT(2, C3DDrawToolsImp, CreateTexture),
        TAVRO_SLOT(3, C3DDrawToolsImp, CreateMaterial),
        TAVRO_SLOT(4, C3DDrawToolsImp, SetCurrentMaterial),
        TAVRO_SLOT(5, C3DDrawToolsImp, CreateMeshDrawing),
        TAVRO_SLOT(6, C3DDrawToolsImp, CreateLineDrawing),
        TAVRO_SLOT(7, C3DDrawToolsImp, CreateSurfaceDrawing),
        TAVRO_SLOT(8, C3DDrawToolsImp, LoadModelDrawing),
        TAVRO_SLOT(9, C3DDrawToolsImp, HasLayer),
        TAVRO_SLOT(10, C3DDrawToolsImp, CreateLayer),
        TAVRO_SLOT(11, C3DDrawToolsImp, GetCurrentLayer),
        TAVRO_SLOT(12, C3DDrawToolsImp, SetCurrentLayer),
        TAVRO_SLOT(13, C3DDrawToolsImp, SetTransform),
        TAVRO_SLOT(14, C3DDrawToolsImp, ClearAll),
        TAVRO_SLOT(15, C3DDrawToolsImp, DestroyDrawing),
        TAVRO_SLOT(16, C3DDrawToolsImp, DestroyLayer),
        TAVRO_SLOT(17, C3DDrawToolsImp, DestroyTexture),
        TAVRO_SLOT(18, C3DDrawToolsImp, DestroyMaterial),
        TAVRO_SLOT(19, C3DDrawToolsImp, HideLayer),
        TAVRO_SLOT(20, C3DDrawToolsImp, HideDrawing),
        TAVRO_SLOT(21, C3DDrawToolsImp, SetLayerFactor),
        TAVRO_SLOT(22, C3DDrawToolsImp, SetDrawingFactor),
        TAVRO_SLOT(23, C3DDrawToolsImp, GetLayerBounds),
        TAVRO_SLOT(24, C3DDrawToolsImp, GetDrawingBounds),
        TAVRO_SLOT(25, C3DDrawToolsImp, ShowLayerBoundingBox),
        TAVRO_SLOT(26, C3DDrawToolsImp, ShowDrawingBoundingBox),
        TAVRO_SLOT(27, C3DDrawToolsImp, SetWorldTransform),
        TAVRO_SLOT(28, C3DDrawToolsImp, DestroyMesh),
        TAVRO_SLOT(29, C3DDrawToolsImp, CreateMultiMaterialMesh),
        TAVRO_SLOT(30, C3DDrawToolsImp, CreateMesh),
        TAVRO_SLOT(31, C3DDrawToolsImp, CreateLineDrawingScene),
        TAVRO_SLOT(32, C3DDrawToolsImp, CreateMeshDrawingScene),
        TAVRO_SLOT(33, C3DDrawToolsImp, CreateSurfaceDrawingScene),
        TAVRO_SLOT(34, C3DDrawToolsImp, SetLocalTransform),
    });
}

// Covers both sides of the collector: eight operations that must keep their slots, and one method
// that must stay non-virtual, since making it virtual would give it an index in place of -1.
TEST(Draw3DSlotOrder, COgreResourceCollector_I3DDrawTools_DrawingsNode) {
    using Collector = COgreResourceCollector_I3DDrawTools_DrawingsNode;
    // Moving AddEarlyManualObject up beside AddManualObject, from 5 to 4, would push
    // AddSecondTextureName from 4 to 5, and both rows would differ.
    ExpectSlots({
        TAVRO_SLOT(1, Collector, AddBillboardSet),
        TAVRO_SLOT(2, Collector, AddTextureName),
        TAVRO_SLOT(3, Collector, AddManualObject),
        TAVRO_SLOT(4, Collector, AddSecondTextureName),
        TAVRO_SLOT(5, Collector, AddEarlyManualObject),
        TAVRO_SLOT(6, Collector, AddEntity),
        TAVRO_SLOT(7, Collector, AddMaterialName),
        TAVRO_SLOT(8, Collector, AddMeshName),
    });
    // ReleaseRecorded is the implementation's own, not a slot of the interface.
    EXPECT_EQ(TAVRO::Test::VtableIndex(&Collector::ReleaseRecorded), -1);
}

} // namespace
} // namespace TAVRO::Test
