#pragma once

#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/IStory.h>

#include <cstdint>
#include <string>

namespace TAVRO::APP {

// The host's direct entry points into the services, outside the plug-in table: saving and
// loading the story and the project data, and clearing scene, 2D and 3D content. The host gets
// it from ITVXAppManager::GetToolsFromAppSys; it lives as long as the library.
//
// Each operation reaches its service (creating it if need be) and returns that service's answer
// unless its comment says otherwise. Operations that need the host fail without one.
class IToolsFromAppSys {
public:
    virtual ~IToolsFromAppSys() = default;

    // Saves the whole story store as one item of the current project. False when the story
    // cannot be written or the project does not take the item.
    virtual bool SaveStoryData() = 0;

    // Rebuilds the story store from the current project's story item. False when the project
    // has no readable story item (the store is emptied first once the item's checks passed).
    virtual bool LoadStoryData() = 0;

    // Creates a new story in the story store; null when it cannot be made.
    virtual System::IStory::IDataStory* NewStory() = 0;

    // Saves a project into `file`. In multi-project mode the member `projectId`; false, and no
    // member made, when there is none. In single-project mode the one project, saved under
    // `projectId`.
    virtual bool SaveProjectData(const GUID* projectId, Tools::CDataFile* file) = 0;

    // Loads a project from `file` (see IProjectSingle::LoadProject for the arguments). In
    // multi-project mode the member `projectId`, made if missing; with `clearFirst` every
    // earlier member is deleted first. In single-project mode the one project.
    virtual bool LoadProjectData(const GUID* projectId, Tools::CDataFile* file,
                                 uint32_t hostFileVersion, bool clearFirst) = 0;

    // Clears the data of every member project and of the single-mode project; true when both
    // report success.
    virtual bool ClearProjectData() = 0;

    // Looks for the registered scene objects that match `name` (see SceneObjectRecord) and
    // sets `*flagA` and `*flagB` from the match (both false when nothing matches). With `notify`
    // set, a matching object that asks for it has its listener sent a message on the bus. True.
    virtual bool NotifySceneObjectsByName(std::string name, bool notify, bool* flagA,
                                          bool* flagB) = 0;

    // Empties the scene's registry of scene objects; true.
    virtual bool ClearSceneObjects() = 0;

    // Destroys every 2D layer with its elements (I2DDrawTools::DestroyAllLayers).
    virtual bool DestroyAll2DLayers() = 0;

    // Destroys every 3D layer, drawing, material, texture and mesh (I3DDrawTools::ClearAll).
    virtual bool ClearAll3DDrawings() = 0;
};

} // namespace TAVRO::APP
