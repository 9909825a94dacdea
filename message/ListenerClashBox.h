#pragma once

#include <TAVRO/PLATFORM/Guid.h>

namespace TAVRO::APP::System {

// Tells the user that a listener could not be registered because its id is taken: a warning box
// with the id in registry form, owned by the host's main window as the tools service reports it
// (no owner when there is none). Returns once the user has answered.
void ShowListenerIdClashBox(const GUID& id);

} // namespace TAVRO::APP::System
