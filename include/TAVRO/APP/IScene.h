#pragma once

#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/Point3.h>

#include <cstdint>
#include <string>

namespace TAVRO::APP::System {

// A scene object registered with the scene service: texts describing a scene item, tied to a
// message-bus listener. When the host asks which object matches a name
// (IToolsFromAppSys::NotifySceneObjectsByName), a record matches when text1, text2 or text3 is
// not empty and equals the tools service's TextQueryA, TextQueryB or TextQueryC of that name;
// the host then gets flagA and flagB, and with `notify` the listener may be sent a message.
struct SceneObjectRecord {
    GUID id{};       // the record's identity; must not be null
    GUID listener{}; // the listener to notify; must not be null
    std::string text1;
    std::string text2;
    std::string text3;
    bool flagA = false;
    bool flagB = false;
    bool notify = false;
};

// The scene service, entry 1 of the service table: the scene's origin, ray queries, scene nodes
// addressed by name, and the registry of scene objects. Everything but the registry is the
// host's scene, reached through IAppHost at each call; without a host, operations that need it
// fail (false, or the zero value).
class IScene {
public:
    virtual ~IScene() = default;

    // The scene origin: the offset that takes a world point into the scene's frame (scene point
    // = world point + origin), as the world transforms of I3DDrawTools use it, in double
    // precision (see docs/coordinates.md); (0, 0, 0) while the scene has none.
    virtual Point3 GetSceneOrigin() = 0;

    // The host's scene value A, unchanged.
    virtual int32_t SceneValueA() = 0;

    // The host's scene operation C on the three values; its answer, unchanged.
    virtual int32_t SceneOpC(int32_t a, int32_t b, int32_t c) = 0;

    // Registers a copy of `*record` under its id, replacing a record stored there before. False,
    // and nothing stored, when the id or the listener is the null GUID.
    virtual bool AddSceneObject(const SceneObjectRecord* record) = 0;

    // Removes the record with id `*id`, if there is one.
    virtual void RemoveSceneObject(const GUID* id) = 0;

    // Removes every registered record.
    virtual void ClearSceneObjects() = 0;

    // Casts a ray from `origin` along `direction` (scene coordinates, narrowed to single
    // precision) into the scene; on true `*hit` holds the point hit. `a` and `b` are passed to
    // the host unchanged.
    virtual bool IntersectRay(const Point3* origin, const Point3* direction, int32_t a, Point3* hit,
                              int32_t b) = 0;

    // The host's scene operation B on the value; its answer, unchanged.
    virtual int32_t SceneOpB(int32_t value) = 0;

    // Hands `value` to the host for the scene node called `nodeName` (the empty name is the
    // scene's root node) and returns the host's answer. False when there is no such node.
    virtual bool ApplyFactorByName(const std::string& nodeName, double value) = 0;

    // Hides (`hide` true) or shows the node called `nodeName` (empty: the root node), its
    // children too when `cascade` is true. False when there is no such node.
    virtual bool SetVisibleByName(const std::string& nodeName, bool hide, bool cascade) = 0;

    // Shows or hides the bounding box of the node called `nodeName` (empty: the root node).
    // False when there is no such node.
    virtual bool ShowBoundingBoxByName(const std::string& nodeName, bool show) = 0;

    // Writes the corners of the bounding box of the scene item called `name` to `*min` and
    // `*max`. False, and nothing written, when the host knows no such item.
    virtual bool GetBoundsByName(const std::string& name, Point3* min, Point3* max) = 0;

    // True when the scene has an origin.
    virtual bool HasSceneOrigin() = 0;

    // Lets the host fit the scene origin to `*point`, when the scene has no origin yet; true.
    // False, and nothing done, once the scene has an origin.
    virtual bool FitOriginToPoint(const Point3* point) = 0;

    // As IntersectRay, with the host's other ray-query mode.
    virtual bool IntersectRayB(const Point3* origin, const Point3* direction, int32_t a,
                               Point3* hit, int32_t b) = 0;
};

} // namespace TAVRO::APP::System
