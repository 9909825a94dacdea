#pragma once

#include <TAVRO/APP/IAppHost.h>

namespace TAVRO::Test {

// Binds `host` (null: none) for a drawing test, with the services the drawing code reaches beside
// its own layer: the scene (its origin), the camera (camera elements) and the message bus (the
// bump-material query). The drawing suites link the stand-ins of DrawLayerServices.cpp; a suite
// of the assembled library links a binding through the manager instead.
void BindDrawHost(APP::IAppHost* host);

// BindDrawHost as the binding of a WithMockHost fixture.
struct BindForDrawing {
    static void Bind(APP::IAppHost* host) { BindDrawHost(host); }
};

} // namespace TAVRO::Test
