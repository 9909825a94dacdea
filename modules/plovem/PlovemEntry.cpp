// The module's one export: hands out and takes back polygon math service objects, one per
// client GUID.

#include "modules/plovem/PolygonMath.h"
#include "modules/plovem/PolygonMathService.h"

#include <map>
#include <memory>
#include <mutex>

namespace PLOVEM {
namespace {

struct Clients {
    std::mutex lock;
    std::map<GUID, std::unique_ptr<PolygonMathService>, TAVRO::Platform::GuidOrder> objects;
};

Clients& TheClients() {
    static Clients clients;
    return clients;
}

void* Acquire(const GUID& client) {
    Clients& clients = TheClients();
    std::lock_guard<std::mutex> guard(clients.lock);
    auto [place, made] = clients.objects.try_emplace(client);
    if (!made) {
        return nullptr; // this client already holds one
    }
    place->second = std::make_unique<PolygonMathService>();
    return static_cast<IPolygonMath*>(place->second.get());
}

void GiveBack(const GUID& client) {
    Clients& clients = TheClients();
    std::lock_guard<std::mutex> guard(clients.lock);
    clients.objects.erase(client);
}

} // namespace
} // namespace PLOVEM

extern "C" __attribute__((visibility("default"))) void*
PLOVEMEntry(const GUID* command, const GUID* interfaceId, const GUID* client) {
    if (command == nullptr || interfaceId == nullptr || client == nullptr ||
        *interfaceId != PLOVEM::kPolygonMathInterface) {
        return nullptr;
    }
    try {
        if (*command == PLOVEM::kCommandAcquire) {
            return PLOVEM::Acquire(*client);
        }
        if (*command == PLOVEM::kCommandGiveBack) {
            PLOVEM::GiveBack(*client);
        }
    } catch (...) {
        // Out of memory while recording the client: no object.
    }
    return nullptr;
}
