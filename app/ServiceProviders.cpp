#include "app/ServiceProviders.h"

#include "message/ErrorImp.h"
#include "message/MessageImp.h"
#include "project/CameraImp.h"
#include "project/ProjectImp.h"
#include "project/ProjectItemLoan.h"
#include "project/SceneImp.h"
#include "services/Services.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"
#include "tools/ToolsImp.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::APP {
namespace {

template <class Interface, class Implementation> Interface* Instance() {
    return SingleInstance<Implementation>::Get();
}

} // namespace

void ProvideServices() {
    Services::Providers providers;
    providers.currentHost = [] { return GetAppManager()->GetHost(); };
    providers.message = &Instance<System::IMessage, System::CMessageImp>;
    providers.camera = &Instance<System::ICamera, System::CCameraImp>;
    providers.scene = &Instance<System::IScene, System::CSceneImp>;
    providers.story = &Instance<System::IStory, System::CStoryImp>;
    providers.project = &Instance<System::IProject, System::CProjectImp>;
    providers.tools = &Instance<System::ITools, System::CToolsImp>;
    providers.error = &Instance<System::IError, System::CErrorImp>;
    providers.saveStoryToProject = &System::SaveStoryToProject;
    providers.loadStoryFromProject = &System::LoadStoryFromProject;
    providers.lendProjectItem = &System::LendProjectItem;
    Services::Provide(providers);
}

} // namespace TAVRO::APP
