#include "draw/DrawingRefusal.h"

#include <TAVRO/PLATFORM/Channels.h>

namespace TAVRO::APP::System {

void ReportDrawingRefusal(const char* operation, const std::string& reason) {
    Platform::WriteDebugText(std::string(operation) + ": " + reason);
}

} // namespace TAVRO::APP::System
