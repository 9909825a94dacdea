// The slot order of the project, scene, camera, path and drawing services, of the drawing
// collaborators, and of the host's tools object.

#include "abi/SlotTableCheck.h"
#include "draw/2DDrawToolsImp.h"

#include <TAVRO/APP/I2DDrawTools.h>
#include <TAVRO/APP/I3DDrawTools.h>
#include <TAVRO/APP/IBumpMaterialProvider.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IOgreResourceCollector.h>
#include <TAVRO/APP/IPath.h>
#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/IScene.h>
#include <TAVRO/APP/IToolsFromAppSys.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::APP::System;
using TAVRO::APP::IToolsFromAppSys;
using TAVRO::APP::System::C2DDrawToolsImp;

// The numbers start at 1 because slot 0 is the virtual destructor that ExpectSlotTable assumes by
// default. The highest slot listed here is 12, so the table must hold exactly SlotToIndex(12,
// true) + 1 entries: a thirteenth virtual operation declared at the end leaves every row in place
// and still fails on the count. One inserted earlier, say before SetItemOf, moves slots 3 to 12
// and reports each of them as out of place.
TEST(ServiceSlotOrder, IProject) {
    // Each operation with the Of suffix comes directly before its plain partner, in slots 1/2, 3/4
    // and 5/6. A swap inside a pair leaves the entry count unchanged, so only the row comparison
    // can find it.
    ExpectSlotTable<IProject>({
        TAVRO_SLOT(1, IProject, GetItemOf),
        TAVRO_SLOT(2, IProject, GetItem),
        TAVRO_SLOT(3, IProject, SetItemOf),
        TAVRO_SLOT(4, IProject, SetItem),
        TAVRO_SLOT(5, IProject, RemoveItemOf),
        TAVRO_SLOT(6, IProject, RemoveItem),
        TAVRO_SLOT(7, IProject, IsMultiProject),
        TAVRO_SLOT(8, IProject, GetProjectIds),
        TAVRO_SLOT(9, IProject, QueryIdList),
        TAVRO_SLOT(10, IProject, GetCurrentProjectId),
        TAVRO_SLOT(11, IProject, GetProjectId),
        TAVRO_SLOT(12, IProject, GetFileCachedTypeName),
    });
}

// IProjectSingle shares names with IProject but mostly not their slots: SetItem is 1 here and 4
// there, RemoveItem 3 and 6, GetFileCachedTypeName 4 and 12, GetProjectId 6 and 11. GetItem alone
// is 2 in both, so rows cannot be carried over from one table to the other.
TEST(ServiceSlotOrder, IProjectSingle) {
    ExpectSlotTable<IProjectSingle>({
        TAVRO_SLOT(1, IProjectSingle, SetItem),
        TAVRO_SLOT(2, IProjectSingle, GetItem),
        TAVRO_SLOT(3, IProjectSingle, RemoveItem),
        TAVRO_SLOT(4, IProjectSingle, GetFileCachedTypeName),
        TAVRO_SLOT(5, IProjectSingle, SetProjectId),
        TAVRO_SLOT(6, IProjectSingle, GetProjectId),
        TAVRO_SLOT(7, IProjectSingle, SaveProject),
        TAVRO_SLOT(8, IProjectSingle, LoadProject),
        TAVRO_SLOT(9, IProjectSingle, ClearProject),
    });
}

// Names do not give the order here: SceneOpC is slot 3 but SceneOpB slot 8, IntersectRay is 7
// while IntersectRayB is last at 15, and HasSceneOrigin at 13 is far from GetSceneOrigin at 1.
// Sorting or grouping the declarations would renumber them, and a caller compiled against the
// earlier order would reach a different operation through the same index.
TEST(ServiceSlotOrder, IScene) {
    ExpectSlotTable<IScene>({
        TAVRO_SLOT(1, IScene, GetSceneOrigin),
        TAVRO_SLOT(2, IScene, SceneValueA),
        TAVRO_SLOT(3, IScene, SceneOpC),
        TAVRO_SLOT(4, IScene, AddSceneObject),
        TAVRO_SLOT(5, IScene, RemoveSceneObject),
        TAVRO_SLOT(6, IScene, ClearSceneObjects),
        TAVRO_SLOT(7, IScene, IntersectRay),
        TAVRO_SLOT(8, IScene, SceneOpB),
        TAVRO_SLOT(9, IScene, ApplyFactorByName),
        TAVRO_SLOT(10, IScene, SetVisibleByName),
        TAVRO_SLOT(11, IScene, ShowBoundingBoxByName),
        TAVRO_SLOT(12, IScene, GetBoundsByName),
        TAVRO_SLOT(13, IScene, HasSceneOrigin),
        TAVRO_SLOT(14, IScene, FitOriginToPoint),
        TAVRO_SLOT(15, IScene, IntersectRayB),
    });
}

// An operation added after CameraOpB needs a row for slot 5 here. ExpectSlotTable takes the
// highest listed slot as the end of the table, so the new row also raises the expected entry count
// by one.
TEST(ServiceSlotOrder, ICamera) {
    ExpectSlotTable<ICamera>({
        TAVRO_SLOT(1, ICamera, GetCamera),
        TAVRO_SLOT(2, ICamera, SetCamera),
        TAVRO_SLOT(3, ICamera, CameraOpA),
        TAVRO_SLOT(4, ICamera, CameraOpB),
    });
}

// The compiler accepts two operations with the same signature trading places in a header. If
// GetPathA and GetPathB did so, this test would report two rows out of place, slots 1 and 2, while
// the count still matched.
TEST(ServiceSlotOrder, IPath) {
    ExpectSlotTable<IPath>({
        TAVRO_SLOT(1, IPath, GetPathA),
        TAVRO_SLOT(2, IPath, GetPathB),
        TAVRO_SLOT(3, IPath, GetPathC),
    });
}

TEST(ServiceSlotOrder, I3DDrawTools) {
    // From 19 to 26 the layer form takes the odd slot and the drawing form the even one after it,
    // as in HideLayer 19 and HideDrawing 20.
    ExpectSlotTable<I3DDrawTools>({
        TAVRO_SLOT(1, I3DDrawTools, ColourNamedObject),
        TAVRO_SLOT(2, I3DDrawTools, CreateTexture),
        TAVRO_SLOT(3, I3DDrawTools, CreateMaterial),
        TAVRO_SLOT(4, I3DDrawTools, SetCurrentMaterial),
        TAVRO_SLOT(5, I3DDrawTools, CreateMeshDrawing),
        TAVRO_SLOT(6, I3DDrawTools, CreateLineDrawing),
        TAVRO_SLOT(7, I3DDrawTools, CreateSurfaceDrawing),
        TAVRO_SLOT(8, I3DDrawTools, LoadModelDrawing),
        TAVRO_SLOT(9, I3DDrawTools, HasLayer),
        TAVRO_SLOT(10, I3DDrawTools, CreateLayer),
        TAVRO_SLOT(11, I3DDrawTools, GetCurrentLayer),
        TAVRO_SLOT(12, I3DDrawTools, SetCurrentLayer),
        TAVRO_SLOT(13, I3DDrawTools, SetTransform),
        TAVRO_SLOT(14, I3DDrawTools, ClearAll),
        TAVRO_SLOT(15, I3DDrawTools, DestroyDrawing),
        TAVRO_SLOT(16, I3DDrawTools, DestroyLayer),
        TAVRO_SLOT(17, I3DDrawTools, DestroyTexture),
        TAVRO_SLOT(18, I3DDrawTools, DestroyMaterial),
        TAVRO_SLOT(19, I3DDrawTools, HideLayer),
        TAVRO_SLOT(20, I3DDrawTools, HideDrawing),
        TAVRO_SLOT(21, I3DDrawTools, SetLayerFactor),
        TAVRO_SLOT(22, I3DDrawTools, SetDrawingFactor),
        TAVRO_SLOT(23, I3DDrawTools, GetLayerBounds),
        TAVRO_SLOT(24, I3DDrawTools, GetDrawingBounds),
        TAVRO_SLOT(25, I3DDrawTools, ShowLayerBoundingBox),
        TAVRO_SLOT(26, I3DDrawTools, ShowDrawingBoundingBox),
        TAVRO_SLOT(27, I3DDrawTools, SetWorldTransform),
        TAVRO_SLOT(28, I3DDrawTools, DestroyMesh),
        TAVRO_SLOT(29, I3DDrawTools, CreateMultiMaterialMesh),
        TAVRO_SLOT(30, I3DDrawTools, CreateMesh),
        TAVRO_SLOT(31, I3DDrawTools, CreateLineDrawingScene),
        TAVRO_SLOT(32, I3DDrawTools, CreateMeshDrawingScene),
        TAVRO_SLOT(33, I3DDrawTools, CreateSurfaceDrawingScene),
        TAVRO_SLOT(34, I3DDrawTools, SetLocalTransform),
    });
}

// The four create operations are followed by their update operations in the same order, four slots
// later: CreateImageElement is 2 and SetImageElementGeometry 6. HasLayer to SetCurrentLayer take
// slots 9 to 12 as in I3DDrawTools, but the agreement ends there: DestroyLayer is 14 here and 16
// there, HideLayer 21 and 19.
TEST(ServiceSlotOrder, I2DDrawTools) {
    ExpectSlotTable<I2DDrawTools>({
        TAVRO_SLOT(1, I2DDrawTools, CreateTextElement),
        TAVRO_SLOT(2, I2DDrawTools, CreateImageElement),
        TAVRO_SLOT(3, I2DDrawTools, CreateImageElementNoTransform),
        TAVRO_SLOT(4, I2DDrawTools, CreateCameraElement),
        TAVRO_SLOT(5, I2DDrawTools, SetTextElementPosition),
        TAVRO_SLOT(6, I2DDrawTools, SetImageElementGeometry),
        TAVRO_SLOT(7, I2DDrawTools, SetImageElementGeometryNoTransform),
        TAVRO_SLOT(8, I2DDrawTools, UpdateCameraElement),
        TAVRO_SLOT(9, I2DDrawTools, HasLayer),
        TAVRO_SLOT(10, I2DDrawTools, CreateLayer),
        TAVRO_SLOT(11, I2DDrawTools, GetCurrentLayer),
        TAVRO_SLOT(12, I2DDrawTools, SetCurrentLayer),
        TAVRO_SLOT(13, I2DDrawTools, SetLayerZOrder),
        TAVRO_SLOT(14, I2DDrawTools, DestroyLayer),
        TAVRO_SLOT(15, I2DDrawTools, DestroyElements),
        TAVRO_SLOT(16, I2DDrawTools, DestroyElement),
        TAVRO_SLOT(17, I2DDrawTools, DestroyAllLayers),
        TAVRO_SLOT(18, I2DDrawTools, MapPoint),
        TAVRO_SLOT(19, I2DDrawTools, HideAllLayers),
        TAVRO_SLOT(20, I2DDrawTools, HideElement),
        TAVRO_SLOT(21, I2DDrawTools, HideLayer),
        TAVRO_SLOT(22, I2DDrawTools, GetCurrentOverlay),
    });
}

// The implementation keeps the interface's table and adds its own operations after it.
TEST(ServiceSlotOrder, C2DDrawToolsImp) {
    // An override reuses the slot of the interface operation, so rows 1 to 22 must equal those of
    // I2DDrawTools. A function whose signature no longer matches the interface, and which is not
    // marked override, becomes a new virtual with an entry of its own; its row then appears out of
    // place. An operation added at the end of I2DDrawTools takes slot 23 and pushes the three own
    // operations to 24 to 26, so both tables need the change.
    ExpectSlotTable<C2DDrawToolsImp>({
        TAVRO_SLOT(1, C2DDrawToolsImp, CreateTextElement),
        TAVRO_SLOT(2, C2DDrawToolsImp, CreateImageElement),
        TAVRO_SLOT(3, C2DDrawToolsImp, CreateImageElementNoTransform),
        TAVRO_SLOT(4, C2DDrawToolsImp, CreateCameraElement),
        TAVRO_SLOT(5, C2DDrawToolsImp, SetTextElementPosition),
        TAVRO_SLOT(6, C2DDrawToolsImp, SetImageElementGeometry),
        TAVRO_SLOT(7, C2DDrawToolsImp, SetImageElementGeometryNoTransform),
        TAVRO_SLOT(8, C2DDrawToolsImp, UpdateCameraElement),
        TAVRO_SLOT(9, C2DDrawToolsImp, HasLayer),
        TAVRO_SLOT(10, C2DDrawToolsImp, CreateLayer),
        TAVRO_SLOT(11, C2DDrawToolsImp, GetCurrentLayer),
        TAVRO_SLOT(12, C2DDrawToolsImp, SetCurrentLayer),
        TAVRO_SLOT(13, C2DDrawToolsImp, SetLayerZOrder),
        TAVRO_SLOT(14, C2DDrawToolsImp, DestroyLayer),
        TAVRO_SLOT(15, C2DDrawToolsImp, DestroyElements),
        TAVRO_SLOT(16, C2DDrawToolsImp, DestroyElement),
        TAVRO_SLOT(17, C2DDrawToolsImp, DestroyAllLayers),
        TAVRO_SLOT(18, C2DDrawToolsImp, MapPoint),
        TAVRO_SLOT(19, C2DDrawToolsImp, HideAllLayers),
        TAVRO_SLOT(20, C2DDrawToolsImp, HideElement),
        TAVRO_SLOT(21, C2DDrawToolsImp, HideLayer),
        TAVRO_SLOT(22, C2DDrawToolsImp, GetCurrentOverlay),
        TAVRO_SLOT(23, C2DDrawToolsImp, DestroyElementObjects),
        TAVRO_SLOT(24, C2DDrawToolsImp, GetOverlay),
        TAVRO_SLOT(25, C2DDrawToolsImp, GetElement),
    });
}

// Similar names are not neighbours: AddTextureName is 2 and AddSecondTextureName 4, and
// AddEarlyManualObject at 5 comes after AddManualObject at 3. Each of these pairs has another
// operation between its two slots.
TEST(ServiceSlotOrder, IOgreResourceCollector) {
    ExpectSlotTable<IOgreResourceCollector>({
        TAVRO_SLOT(1, IOgreResourceCollector, AddBillboardSet),
        TAVRO_SLOT(2, IOgreResourceCollector, AddTextureName),
        TAVRO_SLOT(3, IOgreResourceCollector, AddManualObject),
        TAVRO_SLOT(4, IOgreResourceCollector, AddSecondTextureName),
        TAVRO_SLOT(5, IOgreResourceCollector, AddEarlyManualObject),
        TAVRO_SLOT(6, IOgreResourceCollector, AddEntity),
        TAVRO_SLOT(7, IOgreResourceCollector, AddMaterialName),
        TAVRO_SLOT(8, IOgreResourceCollector, AddMeshName),
    });
}

// The third entry counts from slot 0: destructor 0, ProviderOperation 1, CreateBumpMaterial 2.
// ProviderOperation has to stay declared even where nobody calls it, since without it
// CreateBumpMaterial would move up to slot 1.
TEST(ServiceSlotOrder, IBumpMaterialProviderCreatesInItsThirdEntry) {
    ExpectSlotTable<IBumpMaterialProvider>({
        TAVRO_SLOT(1, IBumpMaterialProvider, ProviderOperation),
        TAVRO_SLOT(2, IBumpMaterialProvider, CreateBumpMaterial),
    });
}

// The story operations fill slots 1 to 3 and the project operations 4 to 6, both in the order
// save, load, reset. The third name differs between the groups, NewStory at 3 and ClearProjectData
// at 6, so match these rows by slot and not by wording.
TEST(ServiceSlotOrder, IToolsFromAppSys) {
    ExpectSlotTable<IToolsFromAppSys>({
        TAVRO_SLOT(1, IToolsFromAppSys, SaveStoryData),
        TAVRO_SLOT(2, IToolsFromAppSys, LoadStoryData),
        TAVRO_SLOT(3, IToolsFromAppSys, NewStory),
        TAVRO_SLOT(4, IToolsFromAppSys, SaveProjectData),
        TAVRO_SLOT(5, IToolsFromAppSys, LoadProjectData),
        TAVRO_SLOT(6, IToolsFromAppSys, ClearProjectData),
        TAVRO_SLOT(7, IToolsFromAppSys, NotifySceneObjectsByName),
        TAVRO_SLOT(8, IToolsFromAppSys, ClearSceneObjects),
        TAVRO_SLOT(9, IToolsFromAppSys, DestroyAll2DLayers),
        TAVRO_SLOT(10, IToolsFromAppSys, ClearAll3DDrawings),
    });
}

} // namespace
} // namespace TAVRO::Test
