#pragma once

#include <TAVRO/APP/IMessage.h>

#include <cstddef>

namespace bus_bench {

// The anchor of the dispatch benchmark: calls every handler once through the virtual call, in a
// translation unit that sees no handler class, so the calls stay virtual.
void CallEveryHandler(TAVRO::APP::System::IMessageHandler* const* handlers,
                      const TAVRO::APP::System::MessageListener* listeners, std::size_t count,
                      TAVRO::APP::System::MessageRecord* message);

} // namespace bus_bench
