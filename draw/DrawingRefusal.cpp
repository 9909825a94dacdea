#include "draw/DrawingRefusal.h"

#include <TAVRO/PLATFORM/Channels.h>

namespace TAVRO::APP::System {

void ReportDrawingRefusal(const char* operation, const std::string& reason) {
    try {
        Platform::WriteDebugText(std::string(operation) + ": " + reason);
    } catch (...) {
        // Out of memory for the text: the operation still answers false, unexplained.
    }
}

} // namespace TAVRO::APP::System
