#pragma once

#include <TAVRO/APP/Forward.h>

namespace TAVRO::APP {

// The table of services that every plug-in receives with APPMSG_SETSYSTEM and that
// ITVXAppManager::GetSystem returns. Plug-ins index it by position, so the order of the eleven
// pointers is part of the binary interface; the record holds nothing else. A plug-in copies the
// pointers it needs: the record handed over at load time lives only for that call. The services
// themselves live until the library is unloaded.
struct AppSystemTable {
    System::IProject* pProject;                               // 0: project and its data items
    System::IScene* pScene;                                   // 1: scene
    System::ICamera* pCamera;                                 // 2: view camera
    System::IStory* pStory;                                   // 3: story books and stories
    System::I2DDrawTools* p2DDrawTools;                       // 4: 2D screen elements
    System::I3DDrawTools* p3DDrawTools;                       // 5: 3D drawings in the scene
    System::IMessage* pMessage;                               // 6: message bus
    System::ITools* pTools;                                   // 7: general tools
    System::IWaitingResourceManager* pWaitingResourceManager; // 8: named waiting resources
    System::IPath* pPath;                                     // 9: host paths
    System::IError* pError;                                   // 10: error object
};

static_assert(sizeof(AppSystemTable) == 11 * sizeof(void*),
              "AppSystemTable is exactly eleven pointers");

} // namespace TAVRO::APP
