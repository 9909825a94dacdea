/*
 * Forwards waiting and releasing to the resource_ member, whose destructor gives up a name still
 * held when this object is destroyed.
 */
#include <TAVRO/TOOLS/CWaitingResourceApp.h>

namespace TAVRO::Tools {

CWaitingResourceApp::CWaitingResourceApp(const std::string& name) : resource_(name) {}

CWaitingResourceApp::~CWaitingResourceApp() = default;

bool CWaitingResourceApp::WaitingUntilOwn(const std::string& name, double timeout) {
    return resource_.WaitingUntilOwn(name, timeout);
}

bool CWaitingResourceApp::Release() {
    return resource_.Release();
}

} // namespace TAVRO::Tools
