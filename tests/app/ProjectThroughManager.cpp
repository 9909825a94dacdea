// The project suites' services for the suites of the assembled library: the manager binds the
// host, and its bus, error object and story answer the project service.

#include "project/ProjectTestSupport.h"

#include "services/SingleInstance.h"
#include "story/StoryImp.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::Test {

void ProjectSuiteServices::Bind(TAVRO::APP::IAppHost* host) {
    TAVRO::APP::GetAppManager()->SetHost(host);
}

void ProjectSuiteServices::ResetStory() {
    TAVRO::APP::SingleInstance<CStoryImp>::Get()->DeleteAll();
}

} // namespace TAVRO::Test
