#pragma once

#include <TAVRO/APP/DrawRecords3D.h>

#include <string>

namespace TAVRO::APP::System {

// The query name under which the event-tools service hands out the bump-material provider.
inline constexpr const char* kQueryBumpMaterialInterface =
    "TAVROOgreApp.QueryBumpMaterialInterface";

// An outside builder of bump materials, answered for by the host side through the event-tools
// service (IEventTools::QueryByName with kQueryBumpMaterialInterface). The 3D drawing service
// asks for it when a material of kind 3 is created, keeps it once found, and never deletes it.
class IBumpMaterialProvider {
public:
    virtual ~IBumpMaterialProvider() = default;

    // The provider's own operation; the library never calls it.
    virtual bool ProviderOperation() { return false; }

    // Builds an OGRE material called `ogreName` for `*record` (its desc has kind 3 and names the
    // registered texture). On true the drawing service registers the material; false fails the
    // creation.
    virtual bool CreateBumpMaterial(const MaterialRecord* record, std::string ogreName) = 0;
};

} // namespace TAVRO::APP::System
