/*
 * Creates text and image elements and holds the creation steps that camera elements share. A
 * creation runs in a fixed order: BeginElement makes the panel and puts it on the current overlay,
 * the host fills in a texture name, ApplyScreenMaterial builds the material from it, the panel is
 * sized and placed, and RegisterElement hands the record to the registry. An ElementStart carries
 * the pieces from step to step. Until registration the creating method answers for them, and a
 * failure is undone by AbandonElement.
 */
#include "draw/2DAnchors.h"
#include "draw/2DDrawToolsImp.h"
#include "draw/MatrixFromRows.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreColourValue.h>
#include <OgreException.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgrePanelOverlayElement.h>

#include <cmath>
#include <limits>
#include <utility>

namespace TAVRO::APP::System {
namespace {

const char* const kElementNamePrefix = "2D屏幕元素";
const char* const kPanelType = "Panel";

// Maps 0..255 onto 0..1: 255 becomes 1.0 and 51 becomes 0.2.
Ogre::ColourValue ColourFromBytes(const ColourBytes& colour) {
    return Ogre::ColourValue(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f,
                             colour.alpha / 255.0f);
}

// `value` truncated toward zero, when that fits a signed 32-bit number.
bool Truncated(double value, int32_t& result) {
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    // Truncating first lets 2147483647.9 through as 2147483647, while 2147483648.0 is refused,
    // because casting it would be undefined behaviour.
    const double truncated = std::trunc(value);
    if (!(truncated >= std::numeric_limits<int32_t>::min() &&
          truncated <= std::numeric_limits<int32_t>::max())) {
        return false;
    }
    result = static_cast<int32_t>(truncated);
    return true;
}

// `pixels` must hold one entry per pixel: an image of 4 by 3 needs 12. The product is taken in 64
// bits because 70000 by 70000 is 4900000000, more than 32 bits can hold.
bool ValidImage(const ScreenImageDesc* desc) {
    // Both sides positive: two negative sides would multiply to a matching count too.
    return desc != nullptr && !desc->pixels.empty() && desc->pixelWidth > 0 &&
           desc->pixelHeight > 0 &&
           static_cast<int64_t>(desc->pixelWidth) * desc->pixelHeight ==
               static_cast<int64_t>(desc->pixels.size());
}

} // namespace

// Until createOverlayElement succeeds there is no OGRE object to undo and failures simply return;
// after that they go through AbandonElement. Once this returns true, the caller must finish with
// either RegisterElement or AbandonElement.
bool C2DDrawToolsImp::BeginElement(GUID* id, const Ogre::Matrix4& transform, ElementStart& start) {
    IAppHost* host = Services::CurrentHost();
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (host == nullptr || overlays == nullptr || id == nullptr) {
        return false;
    }
    Ogre::Overlay* overlay = nullptr;
    if (!GetCurrentOverlay(&overlay) || overlay == nullptr) {
        return false;
    }
    start = ElementStart{};
    start.record.textureTransform = transform;
    // A null id asks for a new one, which is written back to the caller. A given id is used as it
    // stands, provided no element is registered under it.
    if (Platform::IsNullGuid(*id)) {
        *id = Platform::NewGuid();
        if (Platform::IsNullGuid(*id)) {
            return false;
        }
    } else {
        Ogre::OverlayElement* existing = nullptr;
        if (GetElement(id, &existing)) {
            return false;
        }
    }
    start.record.id = *id;

    std::string hostText;
    const std::string name =
        std::string(kElementNamePrefix) + "_" + host->MakeScreenElementName(hostText, *id);
    Ogre::OverlayElement* element = nullptr;
    try {
        element = overlays->createOverlayElement(kPanelType, name, false);
    } catch (const Ogre::Exception&) {
        // An element of that name exists already.
        return false;
    }
    if (element == nullptr) {
        return false;
    }
    // Recorded before the checks below, so that AbandonElement knows what to destroy.
    start.record.element = element;
    start.record.layer = overlay;
    // The cast to OverlayContainer further down is valid for containers only.
    if (!element->isContainer()) {
        AbandonElement(start);
        return false;
    }
    start.panel = static_cast<Ogre::OverlayContainer*>(element);

    host->RegisterScreenElement(element);
    if (!layerElements_.Add(*overlay, *start.panel)) {
        AbandonElement(start);
        return false;
    }
    // Tells AbandonElement that the panel must be taken off the overlay before it is destroyed; it
    // stays false when Add failed.
    start.inOverlay = true;
    static_cast<Ogre::PanelOverlayElement*>(element)->setTransparent(false);
    return true;
}

// Expects the texture name in the record already, and the opacity texture's name if there is one.
// Nothing is undone here on failure: a material name the host has set stays in the record, where
// AbandonElement finds it.
bool C2DDrawToolsImp::ApplyScreenMaterial(ElementStart& start) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    ScreenElementRecord& record = start.record;
    if (!host->CreateScreenMaterial(record.textureName, record.opacityTextureName,
                                    record.textureTransform, record.materialName, true,
                                    record.id) ||
        record.materialName.empty()) {
        return false;
    }
    try {
        record.element->setMaterialName(record.materialName);
    } catch (const Ogre::Exception&) {
        return false;
    }
    return true;
}

// The record is moved out of `start`, so the caller must not use it afterwards. An entry under the
// same id that has no element gets past BeginElement's check and is replaced here.
void C2DDrawToolsImp::RegisterElement(ElementStart& start) {
    start.record.element->show();
    elements_.insert_or_assign(start.record.id, std::move(start.record));
    pendingPasses_.MaterialChanged();
}

// Works from whatever the record holds so far: null pointers and empty names are skipped, so it
// suits a failure at any step. The panel leaves the overlay while it still exists, then it is
// destroyed, and its material and textures go last.
void C2DDrawToolsImp::AbandonElement(ElementStart& start) {
    ScreenElementRecord& record = start.record;
    if (start.inOverlay && record.layer != nullptr) {
        layerElements_.Remove(*record.layer, *start.panel);
    }
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (record.element != nullptr && overlays != nullptr) {
        try {
            overlays->destroyOverlayElement(record.element, false);
        } catch (...) {
        }
    }
    RemoveScreenResources(record);
    // Clears the pointers and names, so a repeated call finds nothing to remove.
    start = ElementStart{};
}

bool C2DDrawToolsImp::CreateTextElement(const ScreenTextDesc* desc, ColourBytes colour, GUID* id) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || desc == nullptr || desc->text.empty()) {
        return false;
    }
    // The host takes whole font sizes, and both come from the untruncated textSize: 15.8 with a
    // textAspect of 1 gives height 15 and width 7 (from 7.9). Checking them before BeginElement
    // means a bad size needs no undoing.
    int32_t fontHeight = 0;
    int32_t fontWidth = 0;
    if (!Truncated(desc->textSize, fontHeight) ||
        !Truncated(desc->textAspect * desc->textSize * 0.5, fontWidth)) {
        return false;
    }
    ElementStart start;
    if (!BeginElement(id, Ogre::Matrix4::IDENTITY, start)) {
        return false;
    }
    ScreenElementRecord& record = start.record;
    const Ogre::ColourValue background = ColourFromBytes(desc->background);
    Ogre::ColourValue textColour = ColourFromBytes(colour);
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    bool rendered = false;
    // Just the full alpha of 255 takes the opaque path; 254 already goes to the translucent one.
    if (colour.alpha == 255) {
        textColour.a = 1.0f;
        rendered = host->RenderTextTextureOpaque(desc->text, background, textColour, pixelWidth,
                                                 pixelHeight, record.textureName, true, record.id,
                                                 fontHeight, fontWidth, host->GetTextStyle());
    } else {
        rendered = host->RenderTextTextureTranslucent(
            desc->text, background, textColour, pixelWidth, pixelHeight, record.textureName, true,
            record.id, fontHeight, fontWidth, host->GetTextStyle());
    }
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    if (!rendered || record.textureName.empty() || !ApplyScreenMaterial(start) ||
        !host->GetViewportSize(&viewWidth, &viewHeight)) {
        AbandonElement(start);
        return false;
    }
    Ogre::OverlayElement* element = record.element;
    // OGRE reads widths, heights and positions in the metrics mode in force, so the mode is set
    // before them. Pixels fit here because the size is the one the host reported for the rendered
    // text.
    element->setMetricsMode(Ogre::GMM_PIXELS);
    const double width = pixelWidth;
    const double height = pixelHeight;
    element->setWidth(static_cast<Ogre::Real>(width));
    element->setHeight(static_cast<Ogre::Real>(height));
    // `x` and `y` are fractions of the viewport: an x of 0.25 in a viewport 800 wide becomes pixel
    // 200. They are scaled here because the element is placed in pixels.
    const ElementCorner corner =
        AnchoredCorner(desc->anchor, desc->x * viewWidth, desc->y * viewHeight, width, height);
    if (!Placeable(corner, width, height)) {
        AbandonElement(start);
        return false;
    }
    element->setLeft(static_cast<Ogre::Real>(corner.left));
    element->setTop(static_cast<Ogre::Real>(corner.top));
    RegisterElement(start);
    return true;
}

bool C2DDrawToolsImp::CreateImageElement(const ScreenImageDesc* desc, const double* transform,
                                         GUID* id, double opacity) {
    if (transform == nullptr) {
        return false;
    }
    return CreatePixelImageElement(desc, MatrixFromRows(transform), id, opacity);
}

bool C2DDrawToolsImp::CreateImageElementNoTransform(const ScreenImageDesc* desc, GUID* id,
                                                    double opacity) {
    return CreatePixelImageElement(desc, Ogre::Matrix4::IDENTITY, id, opacity);
}

bool C2DDrawToolsImp::CreatePixelImageElement(const ScreenImageDesc* desc,
                                              const Ogre::Matrix4& transform, GUID* id,
                                              double opacity) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || !ValidImage(desc)) {
        return false;
    }
    ElementStart start;
    if (!BeginElement(id, transform, start)) {
        return false;
    }
    ScreenElementRecord& record = start.record;
    bool made = host->CreateTextureFromPixels(desc->pixels, desc->pixelWidth, desc->pixelHeight,
                                              record.textureName, true, record.id) &&
                !record.textureName.empty();
    // At exactly 1.0 no opacity texture is made and its name stays empty, which the later steps
    // take to mean there is none.
    if (made && opacity != 1.0) {
        made = host->CreateOpacityTexture(opacity, record.opacityTextureName, true, record.id) &&
               !record.opacityTextureName.empty();
    }
    // The tests stop at the first failure, so the panel is placed only once it has its material.
    if (!made || !ApplyScreenMaterial(start) || !PlaceRelative(record.element, *desc)) {
        AbandonElement(start);
        return false;
    }
    RegisterElement(start);
    return true;
}

} // namespace TAVRO::APP::System
