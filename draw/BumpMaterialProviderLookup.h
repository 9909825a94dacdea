#pragma once

#include <TAVRO/APP/IBumpMaterialProvider.h>

namespace TAVRO::APP::System {

// The bump-material provider, asked for through the event-tools service with the message bus
// and the query name kQueryBumpMaterialInterface. Once found it is kept for the rest of the
// process; until then every call asks again. Null when there is no message bus, no event-tools
// service or no answer.
IBumpMaterialProvider* FindBumpMaterialProvider();

// Forgets the provider found, so that the next FindBumpMaterialProvider asks again: for a host
// that withdraws its provider, and for tests.
void ForgetBumpMaterialProvider();

} // namespace TAVRO::APP::System
