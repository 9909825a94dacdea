/*
 * Carries the host's direct requests to the story, project, scene and drawing services. Story,
 * scene and drawing requests are passed straight on. Saving and loading a project first choose
 * between the multi-project members and the one single-mode project, by the mode the host reports
 * at that moment. Clearing takes in both sides without asking for the mode.
 */
#include "app/ToolsFromAppSysImp.h"

#include "draw/2DDrawToolsImp.h"
#include "draw/3DDrawToolsImp.h"
#include "project/ProjectImp.h"
#include "project/SceneImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"

namespace TAVRO::APP {
namespace {

System::CProjectImp& Projects() {
    return *SingleInstance<System::CProjectImp>::Get();
}

// The mode is the host's, asked anew at each call like every project operation does.
bool InMultiProjectMode() {
    return System::AskHostProjectMode() == System::kMultiProjectModeByte;
}

} // namespace

bool CToolsFromAppSysImp::SaveStoryData() {
    return System::SaveStoryToProject();
}

bool CToolsFromAppSysImp::LoadStoryData() {
    return System::LoadStoryFromProject();
}

System::IStory::IDataStory* CToolsFromAppSysImp::NewStory() {
    return SingleInstance<System::CStoryImp>::Get()->CreateStory();
}

bool CToolsFromAppSysImp::SaveProjectData(const GUID* projectId, Tools::CDataFile* file) {
    // The id is dereferenced for the member lookup below, so null is refused before any service is
    // reached.
    if (projectId == nullptr) {
        return false;
    }
    System::CProjectImp& projects = Projects();
    if (InMultiProjectMode()) {
        // Only an existing member is saved; saving never makes one.
        System::CProjectSingleImp* member = projects.Multi().FindMember(*projectId);
        // An unknown id answers false without touching `file`; the && keeps the null member from
        // being used.
        return member != nullptr && member->SaveProject(projectId, file);
    }
    return projects.Single().Project().SaveProject(projectId, file);
}

bool CToolsFromAppSysImp::LoadProjectData(const GUID* projectId, Tools::CDataFile* file,
                                          uint32_t hostFileVersion, bool clearFirst) {
    if (projectId == nullptr) {
        return false;
    }
    System::CProjectImp& projects = Projects();
    // Unlike saving, loading does no lookup here: the multi-project side receives the id and
    // decides about the member itself.
    if (InMultiProjectMode()) {
        return projects.Multi().LoadMember(projectId, file, hostFileVersion, clearFirst);
    }
    return projects.Single().Project().LoadProject(projectId, file, hostFileVersion, clearFirst);
}

bool CToolsFromAppSysImp::ClearProjectData() {
    System::CProjectImp& projects = Projects();
    // Covers both modes, so data loaded before the host switched modes is cleared too.
    return ClearBothProjectSides(projects.Multi(), projects.Single().Project());
}

bool CToolsFromAppSysImp::NotifySceneObjectsByName(std::string name, bool notify, bool* flagA,
                                                   bool* flagB) {
    return SingleInstance<System::CSceneImp>::Get()->NotifySceneObjectsByName(name, notify, flagA,
                                                                              flagB);
}

bool CToolsFromAppSysImp::ClearSceneObjects() {
    SingleInstance<System::CSceneImp>::Get()->ClearSceneObjects();
    // The scene service's call gives no result to pass on, so the answer is true whenever it
    // returns.
    return true;
}

bool CToolsFromAppSysImp::DestroyAll2DLayers() {
    return SingleInstance<System::C2DDrawToolsImp>::Get()->DestroyAllLayers();
}

bool CToolsFromAppSysImp::ClearAll3DDrawings() {
    return SingleInstance<System::C3DDrawToolsImp>::Get()->ClearAll();
}

} // namespace TAVRO::APP
