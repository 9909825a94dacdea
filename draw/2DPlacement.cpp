/*
 * Moves and sizes elements that already exist and updates the transform of their textures. The
 * setters follow one pattern: find the record, work out the corner from the anchor, check it with
 * Placeable, and change the element only after that. Text is placed in pixels scaled from the
 * viewport, images and camera elements in relative metrics; the mode is chosen at creation and
 * kept by the updates. UpdateCameraElement also renders the view again into the texture the
 * element already uses.
 */
#include "draw/2DAnchors.h"
#include "draw/2DDrawToolsImp.h"
#include "draw/MatrixFromRows.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreMaterialManager.h>
#include <OgreOverlayElement.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

namespace TAVRO::APP::System {
namespace {

// The first texture unit (technique 0, pass 0, unit 0) of the element's material. `hasMaterial`
// tells whether OGRE knows the material's name at all; null with `hasMaterial` true when the
// material or its first unit cannot be had.
Ogre::TextureUnitState* FirstTextureUnit(const Ogre::OverlayElement& element, bool& hasMaterial) {
    hasMaterial = false;
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    const std::string& name = element.getMaterialName();
    if (materials == nullptr || name.empty() || !materials->resourceExists(name)) {
        return nullptr;
    }
    hasMaterial = true;
    const Ogre::MaterialPtr material = materials->getByName(name);
    if (!material || material->getNumTechniques() == 0) {
        return nullptr;
    }
    // The counts are checked before index 0 is asked for, since OGRE's getters expect an index
    // that exists.
    Ogre::Technique* technique = material->getTechnique(0);
    if (technique->getNumPasses() == 0) {
        return nullptr;
    }
    Ogre::Pass* pass = technique->getPass(0);
    if (pass->getNumTextureUnitStates() == 0) {
        return nullptr;
    }
    // The unit belongs to the pass. It outlives the local `material` pointer because the material
    // manager still holds the material.
    return pass->getTextureUnitState(0);
}

} // namespace

// Shared by the creation of image and camera elements. The metrics mode is set before the numbers
// so that OGRE reads them as fractions of the viewport: a width of 0.5 covers half of it.
bool C2DDrawToolsImp::PlaceRelative(Ogre::OverlayElement* element, const ScreenImageDesc& desc) {
    const ElementCorner corner =
        AnchoredCorner(desc.anchor, desc.x, desc.y, desc.width, desc.height);
    if (!Placeable(corner, desc.width, desc.height)) {
        return false;
    }
    element->setMetricsMode(Ogre::GMM_RELATIVE);
    element->setWidth(static_cast<Ogre::Real>(desc.width));
    element->setHeight(static_cast<Ogre::Real>(desc.height));
    element->setLeft(static_cast<Ogre::Real>(corner.left));
    element->setTop(static_cast<Ogre::Real>(corner.top));
    return true;
}

bool C2DDrawToolsImp::SetTextElementPosition(const GUID* id, const ScreenTextDesc* desc, int32_t) {
    IAppHost* host = Services::CurrentHost();
    ScreenElementRecord* record = FindElement(id);
    if (host == nullptr || record == nullptr || desc == nullptr) {
        return false;
    }
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    if (!host->GetViewportSize(&viewWidth, &viewHeight)) {
        return false;
    }
    // The element keeps the pixel size it got from its rendered text, so just the corner is worked
    // out anew. It uses the present viewport size: an x of 0.5 means pixel 400 at a width of 800
    // and pixel 960 at 1920.
    Ogre::OverlayElement* element = record->element;
    const ElementCorner corner =
        AnchoredCorner(desc->anchor, desc->x * viewWidth, desc->y * viewHeight, element->getWidth(),
                       element->getHeight());
    if (!Placeable(corner, element->getWidth(), element->getHeight())) {
        return false;
    }
    element->setLeft(static_cast<Ogre::Real>(corner.left));
    element->setTop(static_cast<Ogre::Real>(corner.top));
    return true;
}

bool C2DDrawToolsImp::SetImageElementGeometry(const GUID* id, const ScreenImageDesc* desc,
                                              const double* transform) {
    if (transform == nullptr) {
        return false;
    }
    return SetImageGeometry(id, desc, MatrixFromRows(transform));
}

bool C2DDrawToolsImp::SetImageElementGeometryNoTransform(const GUID* id,
                                                         const ScreenImageDesc* desc) {
    return SetImageGeometry(id, desc, Ogre::Matrix4::IDENTITY);
}

// Does not set the metrics mode: the numbers in `desc` count as fractions because PlaceRelative
// chose relative metrics when the image was created.
bool C2DDrawToolsImp::SetImageGeometry(const GUID* id, const ScreenImageDesc* desc,
                                       const Ogre::Matrix4& transform) {
    ScreenElementRecord* record = FindElement(id);
    if (record == nullptr || desc == nullptr) {
        return false;
    }
    Ogre::OverlayElement* element = record->element;
    const ElementCorner corner =
        AnchoredCorner(desc->anchor, desc->x, desc->y, desc->width, desc->height);
    if (!Placeable(corner, desc->width, desc->height)) {
        return false;
    }
    element->setWidth(static_cast<Ogre::Real>(desc->width));
    element->setHeight(static_cast<Ogre::Real>(desc->height));
    element->setLeft(static_cast<Ogre::Real>(corner.left));
    element->setTop(static_cast<Ogre::Real>(corner.top));
    // An unchanged transform ends the work here and spares the material lookup; position and size
    // have been applied by then.
    if (transform == record->textureTransform) {
        return true;
    }
    record->textureTransform = transform;
    bool hasMaterial = false;
    Ogre::TextureUnitState* unit = FirstTextureUnit(*element, hasMaterial);
    // Without a material known to OGRE there is no texture unit to update, and the new geometry
    // alone counts as success. A material that lacks its first unit is a failure instead.
    if (!hasMaterial) {
        return true;
    }
    if (unit == nullptr) {
        return false;
    }
    unit->setTextureTransform(transform);
    return true;
}

bool C2DDrawToolsImp::UpdateCameraElement(const GUID* id, CameraState camera,
                                          const ScreenImageDesc* placement,
                                          const double* transform) {
    IAppHost* host = Services::CurrentHost();
    ScreenElementRecord* record = FindElement(id);
    if (host == nullptr || record == nullptr || placement == nullptr || transform == nullptr) {
        return false;
    }
    Ogre::OverlayElement* element = record->element;
    // The width and height in `placement` are not used: the element keeps its size, and the new
    // corner is worked out from that size.
    const ElementCorner corner = AnchoredCorner(placement->anchor, placement->x, placement->y,
                                                element->getWidth(), element->getHeight());
    if (!Placeable(corner, element->getWidth(), element->getHeight())) {
        return false;
    }
    element->setLeft(static_cast<Ogre::Real>(corner.left));
    element->setTop(static_cast<Ogre::Real>(corner.top));

    // The position has been changed by now and stays changed if a later step fails. As in
    // SetImageGeometry, an element whose material OGRE does not know needs nothing further and
    // succeeds, without a new picture.
    bool hasMaterial = false;
    Ogre::TextureUnitState* unit = FirstTextureUnit(*element, hasMaterial);
    if (!hasMaterial) {
        return true;
    }
    if (unit == nullptr) {
        return false;
    }
    const Ogre::Matrix4 matrix = MatrixFromRows(transform);
    unit->setTextureTransform(matrix);
    record->textureTransform = matrix;
    // The new picture goes into the texture the unit already shows, so the material needs no
    // change and no new texture has to be registered or removed.
    const std::string textureName = unit->getTextureName();

    ViewSnapshotState snapshot;
    if (!EnterViewSnapshot(camera, snapshot)) {
        return false;
    }
    // The layers are hidden at this point, so the element's old picture is not rendered into the
    // new one. The result is kept until the view has been put back, because returning early would
    // leave the user with the snapshot's camera and no layers.
    const bool rendered = host->RenderViewIntoTexture(textureName);
    const bool restored = LeaveViewSnapshot(snapshot);
    return rendered && restored;
}

} // namespace TAVRO::APP::System
