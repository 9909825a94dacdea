#include "app/AppSysLibApp.h"

#include <TAVRO/PLATFORM/Module.h>

namespace TAVRO::APP {

AppSysLibApp::AppSysLibApp()
    : name_(Platform::FileStem(
          Platform::ModulePathContaining(reinterpret_cast<const void*>(&Instance)))) {}

AppSysLibApp& AppSysLibApp::Instance() {
    static AppSysLibApp app;
    return app;
}

namespace {
// Makes the application object together with the library, as the library's own object would be.
[[maybe_unused]] const AppSysLibApp& gLoadTimeApp = AppSysLibApp::Instance();
} // namespace

} // namespace TAVRO::APP
