/*
 * Walks two parallel arrays and makes one virtual OnMessage call per index, so listeners needs at
 * least count entries; a count of 0 calls nothing.
 */
#include "message/VirtualLoopAnchor.h"

namespace bus_bench {

void CallEveryHandler(TAVRO::APP::System::IMessageHandler* const* handlers,
                      const TAVRO::APP::System::MessageListener* listeners, std::size_t count,
                      TAVRO::APP::System::MessageRecord* message) {
    for (std::size_t i = 0; i < count; ++i) {
        handlers[i]->OnMessage(message, &listeners[i]);
    }
}

} // namespace bus_bench
