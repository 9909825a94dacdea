#pragma once

namespace TAVRO::APP {

// Registers with services/ the manager's answers to the service accessors: the host bound to the
// manager and the library's single instances. The manager calls it when it starts.
void ProvideServices();

} // namespace TAVRO::APP
