#pragma once

#include <TAVRO/APP/IScene.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <map>
#include <string>

namespace TAVRO::APP::System {

// The scene service (SingleInstance<CSceneImp>, entry 1 of the service table). It keeps the
// registry of scene objects; everything else is the host's scene, reached at each call. See
// IScene.h for the operations.
class CSceneImp : public IScene {
public:
    CSceneImp() = default;
    CSceneImp(const CSceneImp&) = delete;
    CSceneImp& operator=(const CSceneImp&) = delete;

    Point3 GetSceneOrigin() override;
    int32_t SceneValueA() override;
    int32_t SceneOpC(int32_t a, int32_t b, int32_t c) override;
    bool AddSceneObject(const SceneObjectRecord* record) override;
    void RemoveSceneObject(const GUID* id) override;
    void ClearSceneObjects() override;
    bool IntersectRay(const Point3* origin, const Point3* direction, int32_t a, Point3* hit,
                      int32_t b) override;
    int32_t SceneOpB(int32_t value) override;
    bool ApplyFactorByName(const std::string& nodeName, double value) override;
    bool SetVisibleByName(const std::string& nodeName, bool hide, bool cascade) override;
    bool ShowBoundingBoxByName(const std::string& nodeName, bool show) override;
    bool GetBoundsByName(const std::string& name, Point3* min, Point3* max) override;
    bool HasSceneOrigin() override;
    bool FitOriginToPoint(const Point3* point) override;
    bool IntersectRayB(const Point3* origin, const Point3* direction, int32_t a, Point3* hit,
                       int32_t b) override;

    // The host's question which registered object matches `name` (IToolsFromAppSys): walks the
    // registry in id order and, for a record with a text equal to the tools service's
    // TextQueryA, B or C of `name` (text1 to text3 in turn, empty texts never matching), sets
    // `*flagA` and `*flagB` to the record's flags; with `notify` and the record's own notify
    // set, the record's listener alone is sent SCENE_OBJECT_MATCHED on APP_CHANNEL. The walk
    // ends after a match that set either flag. Both flags start false. Returns true; false
    // (flags false, nothing sent) without a host. Null flag pointers are allowed. A listener may
    // change the registry while it is told: the walk goes on from the next id still stored.
    bool NotifySceneObjectsByName(std::string name, bool notify, bool* flagA, bool* flagB);

private:
    std::map<GUID, SceneObjectRecord, TAVRO::Platform::GuidOrder> objects_;
};

} // namespace TAVRO::APP::System
