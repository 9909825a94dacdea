#pragma once

#include <cstdint>

namespace TAVRO::APP::System {

// Sends `code` on the library's channel to every listener (DELIVER_ALL) through the message bus.
// The dispatch result is not looked at.
void AnnounceOnAppChannel(int32_t code);

} // namespace TAVRO::APP::System
