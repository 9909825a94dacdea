/*
 * Gives the library's code plain functions for reaching the application manager and its services.
 * The host and the service table are read through the manager at each call, while the services,
 * the bus queries and the story persistence go directly to the single instances or the functions
 * behind them. Nothing is cached here, so a host changed through SetHost is seen at the next call.
 */
#include "services/Services.h"

#include "message/ErrorImp.h"
#include "message/MessageImp.h"
#include "project/CameraImp.h"
#include "project/ProjectImp.h"
#include "project/SceneImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"
#include "tools/ToolsImp.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::APP::Services {

IAppHost* CurrentHost() {
    return GetAppManager()->GetHost();
}

AppSystemTable* SystemTable() {
    return GetAppManager()->GetSystem();
}

System::IMessage* Message() {
    return SingleInstance<System::CMessageImp>::Get();
}

System::ICamera* Camera() {
    return SingleInstance<System::CCameraImp>::Get();
}

System::IScene* Scene() {
    return SingleInstance<System::CSceneImp>::Get();
}

System::IStory* Story() {
    return SingleInstance<System::CStoryImp>::Get();
}

System::IProject* Project() {
    return SingleInstance<System::CProjectImp>::Get();
}

System::ITools* Tools() {
    return SingleInstance<System::CToolsImp>::Get();
}

System::IError* Error() {
    return SingleInstance<System::CErrorImp>::Get();
}

bool SaveStoryToProject() {
    return System::SaveStoryToProject();
}

bool LoadStoryFromProject() {
    return System::LoadStoryFromProject();
}

// A false return means there is no current project or no item with this id, and `answer` is then
// left as it was. When true is returned, `answer` holds what `use` said, which may itself be
// false.
bool LendProjectItem(const GUID& id, const std::function<bool(System::ExtensionItem&)>& use,
                     bool& answer) {
    System::CProjectSingleImp* project =
        SingleInstance<System::CProjectImp>::Get()->CurrentProject();
    if (project == nullptr) {
        return false;
    }
    // Holds the item's map node for the length of the call. The destructor hands it back even when
    // `use` throws. After a failed lookup it hands back an empty node.
    struct Loan {
        System::CProjectSingleImp& project;
        System::CProjectSingleImp::ItemMap::node_type item;
        ~Loan() { project.ReturnItem(std::move(item)); }
    } loan{*project, project->TakeItem(id)};
    if (loan.item.empty()) {
        return false;
    }
    answer = use(loan.item.mapped());
    return true;
}

std::vector<std::pair<GUID, std::string>>
UnregisterListenersWhere(const std::function<bool(const System::IMessageHandler*)>& owned) {
    return SingleInstance<System::CMessageImp>::Get()->UnregisterListenersWhere(owned);
}

bool BusCallingOut() {
    return SingleInstance<System::CMessageImp>::Get()->CallingOut();
}

void WhenBusCallsEnd(std::function<void()> hook) {
    SingleInstance<System::CMessageImp>::Get()->WhenCallsEnd(std::move(hook));
}

} // namespace TAVRO::APP::Services
