#pragma once

#include <string>

namespace TAVRO::APP::System {

// Says on the debug channel why a drawing operation answered false where the caller could not
// tell from its arguments alone: "<operation>: <reason>" (for example OGRE's own text when OGRE
// refused a name). Never throws: a text that cannot be made for want of memory is dropped.
void ReportDrawingRefusal(const char* operation, const std::string& reason);

} // namespace TAVRO::APP::System
