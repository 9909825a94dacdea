/*
 * Makes a screen element whose picture is the scene as seen from a given camera. The element is
 * begun first; then the camera is switched and the layers hidden, the host renders the view into a
 * texture, and the old view is put back before material, placement and registration follow.
 * EnterViewSnapshot and LeaveViewSnapshot bracket the rendering and share a ViewSnapshotState, and
 * UpdateCameraElement relies on the same pair. A failure after the element is begun goes through
 * AbandonElement, so no half-made panel stays on the overlay.
 */
#include "draw/2DDrawToolsImp.h"
#include "draw/MatrixFromRows.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/ICamera.h>

#include <OgreOverlay.h>
#include <OgrePanelOverlayElement.h>

namespace TAVRO::APP::System {

bool C2DDrawToolsImp::EnterViewSnapshot(const CameraState& camera, ViewSnapshotState& state) {
    ICamera* cameras = Services::Camera();
    if (cameras == nullptr || !cameras->GetCamera(&state.savedCamera)) {
        return false;
    }
    state.layerVisibility.clear();
    for (const auto& layer : layers_) {
        if (layer.second != nullptr) {
            state.layerVisibility.emplace_back(layer.second, layer.second->isVisible());
        }
    }
    // A failed SetCamera may have moved the camera already.
    state.cameraMoved = true;
    if (!cameras->SetCamera(&camera)) {
        LeaveViewSnapshot(state);
        return false;
    }
    // Hiding keeps no memory of what was visible, so the recording above has to come first; the
    // other way round the layers would be recorded as hidden.
    HideAllLayers(true);
    state.layersHidden = true;
    return true;
}

// The two flags tell which parts need undoing and are cleared on the way, so a second call changes
// nothing and returns true.
bool C2DDrawToolsImp::LeaveViewSnapshot(ViewSnapshotState& state) {
    // Each layer gets back the visibility it had: a layer the user hid stays hidden.
    if (state.layersHidden) {
        for (const auto& layer : state.layerVisibility) {
            if (layer.second) {
                layer.first->show();
            } else {
                layer.first->hide();
            }
        }
        state.layersHidden = false;
    }
    bool restored = true;
    if (state.cameraMoved) {
        ICamera* cameras = Services::Camera();
        restored = cameras != nullptr && cameras->SetCamera(&state.savedCamera);
        state.cameraMoved = false;
    }
    return restored;
}

bool C2DDrawToolsImp::CreateCameraElement(CameraState camera, const ScreenImageDesc* placement,
                                          const double* transform, GUID* id, double opacity) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || placement == nullptr || transform == nullptr) {
        return false;
    }
    ElementStart start;
    // Comes before the snapshot because it may create the default layer, which is then recorded
    // and hidden with the others; the new panel is thus kept out of its own picture.
    if (!BeginElement(id, MatrixFromRows(transform), start)) {
        return false;
    }
    ScreenElementRecord& record = start.record;
    ViewSnapshotState snapshot;
    if (!EnterViewSnapshot(camera, snapshot)) {
        AbandonElement(start);
        return false;
    }
    const bool rendered = host->RenderViewToTexture(record.textureName, true, record.id) &&
                          !record.textureName.empty();
    // Runs whether or not the rendering worked, since the user's view must come back either way.
    const bool restored = LeaveViewSnapshot(snapshot);
    bool made = rendered && restored;
    if (made && opacity != 1.0) {
        made = host->CreateOpacityTexture(opacity, record.opacityTextureName, true, record.id) &&
               !record.opacityTextureName.empty();
    }
    if (!made || !ApplyScreenMaterial(start) || !PlaceRelative(record.element, *placement)) {
        AbandonElement(start);
        return false;
    }
    static_cast<Ogre::PanelOverlayElement*>(record.element)->setUV(0, 0, 1, 1);
    RegisterElement(start);
    return true;
}

} // namespace TAVRO::APP::System
