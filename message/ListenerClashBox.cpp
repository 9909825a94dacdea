#include "message/ListenerClashBox.h"

#include "services/Services.h"

#include <TAVRO/APP/ITools.h>
#include <TAVRO/PLATFORM/Channels.h>

#include <string>

namespace TAVRO::APP::System {
namespace {

// The host's main window as the tools service reports it, or null.
void* ClashBoxOwner() {
    void* owner = nullptr;
    return Services::Tools()->GetMainWindow(&owner) ? owner : nullptr;
}

} // namespace

void ShowListenerIdClashBox(const GUID& id) {
    TAVRO::Platform::MessageBoxRequest box;
    box.owner = ClashBoxOwner();
    box.text = std::string("注册Listener时遇到ID冲突, ID=") + TAVRO::Platform::GuidToString(id);
    box.caption = "Orvenna提示";
    box.style = TAVRO::Platform::MessageBoxStyle::OkWarning;
    TAVRO::Platform::ShowMessageBox(box);
}

} // namespace TAVRO::APP::System
