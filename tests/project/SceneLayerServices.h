#pragma once

#include "support/ListenerBus.h"

#include <TAVRO/APP/IAppHost.h>

namespace TAVRO::Test {

// The scene, camera and path suites link the project layer without the tools service and the
// message bus beside it. Stand-ins answer for them: the tools service's name forms are the host's
// text queries (HostTextQueryA, B and C), as the tools service forwards them; the bus only
// delivers (ListenerBus.h).
ListenerBus& SceneSuiteBus();

// Binds a host (null: none) with those stand-ins, as the binding of a WithMockHost fixture.
struct BindForScene {
    static void Bind(APP::IAppHost* host);
};

} // namespace TAVRO::Test
