/*
 * Looks up registered elements by id, shows or hides them, and converts points between the world,
 * the scene and the viewport. The lookups go through FindElement, which reads the registry that
 * creation fills and destruction empties. MapPoint keeps no state of its own: its mode decides
 * which side is converted, and the host does the mapping.
 */
#include "draw/2DDrawToolsImp.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IScene.h>

#include <OgreOverlayElement.h>
#include <OgreVector.h>

namespace TAVRO::APP::System {

C2DDrawToolsImp::C2DDrawToolsImp() = default;

C2DDrawToolsImp::~C2DDrawToolsImp() = default;

// The pointer leads into the map's own node, so it stays good while other elements come and go,
// but dangles once this entry is erased.
ScreenElementRecord* C2DDrawToolsImp::FindElement(const GUID* id) {
    if (id == nullptr) {
        return nullptr;
    }
    const auto found = elements_.find(*id);
    if (found == elements_.end() || found->second.element == nullptr) {
        return nullptr;
    }
    return &found->second;
}

bool C2DDrawToolsImp::GetElement(const GUID* id, Ogre::OverlayElement** element) {
    if (element == nullptr) {
        return false;
    }
    *element = nullptr;
    ScreenElementRecord* record = FindElement(id);
    if (record == nullptr) {
        return false;
    }
    *element = record->element;
    return true;
}

// Changes the element's own flag, not its layer's: an element shown here stays unseen while its
// layer is hidden.
bool C2DDrawToolsImp::HideElement(const GUID* id, bool hide) {
    ScreenElementRecord* record = FindElement(id);
    if (record == nullptr) {
        return false;
    }
    if (hide) {
        record->element->hide();
    } else {
        record->element->show();
    }
    return true;
}

bool C2DDrawToolsImp::MapPoint(const Point3* a, Point3* b, int32_t c) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || a == nullptr || b == nullptr) {
        return false;
    }
    // A world point goes into the scene frame in double precision and is narrowed there once.
    const Ogre::Vector3 from =
        c == kMapWorldToViewport ? host->ConvertWorldPoint(a->x, a->y, a->z)
                                 : Ogre::Vector3(static_cast<float>(a->x), static_cast<float>(a->y),
                                                 static_cast<float>(a->z));
    // The host receives `to` already filled with the caller's values from `*b`.
    Ogre::Vector3 to(static_cast<float>(b->x), static_cast<float>(b->y), static_cast<float>(b->z));
    if (!host->MapScreenPoint(from, to, c)) {
        return false;
    }
    // With a scene x of 5 and an origin x of -1000 the world x is 5 - (-1000) = 1005. Other modes
    // hand back the host's numbers without this shift.
    if (c == kMapViewportToWorld) {
        // The scene point back to the world, less the origin in double precision.
        const Point3 origin = Services::Scene()->GetSceneOrigin();
        *b = Point3{to.x - origin.x, to.y - origin.y, to.z - origin.z};
        return true;
    }
    b->x = to.x;
    b->y = to.y;
    b->z = to.z;
    return true;
}

} // namespace TAVRO::APP::System
