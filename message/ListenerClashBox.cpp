/*
 * Fills a message-box request, taking the owner window from ListenerClashBoxOwner() and the id
 * text from GuidToString, then hands it to the platform.
 */
#include "message/ListenerClashBox.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <string>

namespace TAVRO::APP::System {

void ShowListenerIdClashBox(const GUID& id) {
    TAVRO::Platform::MessageBoxRequest box;
    box.owner = ListenerClashBoxOwner();
    box.text = std::string("注册Listener时遇到ID冲突, ID=") + TAVRO::Platform::GuidToString(id);
    box.caption = "Orvenna提示";
    box.style = TAVRO::Platform::MessageBoxStyle::OkWarning;
    TAVRO::Platform::ShowMessageBox(box);
}

} // namespace TAVRO::APP::System
