#include "message/MessageImp.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <set>

namespace TAVRO::APP::System {

std::vector<std::pair<GUID, std::string>>
CMessageImp::UnregisterListenersWhere(const std::function<bool(const IMessageHandler*)>& owned) {
    std::vector<std::pair<GUID, std::string>> claimed;
    std::set<GUID, TAVRO::Platform::GuidOrder> seen;
    listeners_.VisitHandlers(
        [&](const GUID& id, const std::string& name, const IMessageHandler* handler) {
            if (seen.count(id) == 0 && owned(handler)) {
                seen.insert(id);
                claimed.emplace_back(id, name);
            }
        });
    for (const auto& listener : claimed) {
        UnregisterListener(&listener.first);
    }
    return claimed;
}

} // namespace TAVRO::APP::System
