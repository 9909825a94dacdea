#include "app/AppSysLibApp.h"

#include <TAVRO/PLATFORM/Module.h>

namespace TAVRO::APP {

CTAVROAppSysLibApp::CTAVROAppSysLibApp()
    : name_(Platform::FileStem(
          Platform::ModulePathContaining(reinterpret_cast<const void*>(&Instance)))) {}

CTAVROAppSysLibApp& CTAVROAppSysLibApp::Instance() {
    static CTAVROAppSysLibApp app;
    return app;
}

namespace {
// Makes the application object together with the library, as the library's own object would be.
[[maybe_unused]] const CTAVROAppSysLibApp& gLoadTimeApp = CTAVROAppSysLibApp::Instance();
} // namespace

} // namespace TAVRO::APP
