#pragma once

#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/IToolsFromAppSys.h>

namespace TAVRO::APP {

// The host's direct entry points into the services. The manager holds the single instance from
// its construction. Each operation reaches its service through the service's single-instance
// accessor (making the service if need be) and returns that service's answer; see
// IToolsFromAppSys.h. The project operations ask the host's project mode at each call (single
// mode without a host). DestroyAll2DLayers answers false and touches nothing until the 2D drawing
// service is part of the build.
class CToolsFromAppSysImp final : public IToolsFromAppSys {
public:
    bool SaveStoryData() override;
    bool LoadStoryData() override;
    System::IStory::IDataStory* NewStory() override;
    bool SaveProjectData(const GUID* projectId, Tools::CDataFile* file) override;
    bool LoadProjectData(const GUID* projectId, Tools::CDataFile* file, uint32_t hostFileVersion,
                         bool clearFirst) override;
    bool ClearProjectData() override;
    bool NotifySceneObjectsByName(std::string name, bool notify, bool* flagA, bool* flagB) override;
    bool ClearSceneObjects() override;
    bool DestroyAll2DLayers() override;
    bool ClearAll3DDrawings() override;
};

// ClearProjectData's rule: tells the members of the multi-project side to clear their data, then
// the single-mode project, each whatever the other answered, and is true only when both report
// success. `Members` is the multi-project side (CMultiModeProjectImp, or a stand-in in tests).
template <class Members>
bool ClearBothProjectSides(Members& members, System::IProjectSingle& single) {
    const bool membersCleared = members.ClearMembers();
    const bool singleCleared = single.ClearProject();
    return membersCleared && singleCleared;
}

} // namespace TAVRO::APP
