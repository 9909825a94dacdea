/*
 * Lets a call into the bus through the guard, or refuses it with a debug text.
 */
#include "message/BusThreadGuard.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <string>

namespace TAVRO::APP::System {

BusEntry::BusEntry(BusThreadGuard& guard, const char* operation) noexcept
    : guard_(guard), entered_(guard.Enter()) {
    // Building the text can throw, which would end the program in this noexcept constructor.
    if (!entered_) {
        try {
            TAVRO::Platform::WriteDebugText(
                std::string("Message bus: ") + operation +
                " refused: another thread is inside the bus, which serves one thread at a time");
        } catch (...) {
            // The refusal stands without its text.
        }
    }
}

} // namespace TAVRO::APP::System
