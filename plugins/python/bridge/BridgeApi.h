#pragma once

// What the bridge module (python.so) calls in the runtime library. Kept free of pybind11 and
// of every inline function with a static: python.so must hold no unique symbol, or the system
// would keep it loaded, and it would not learn the folder it is loaded from the next time.

#include <TAVRO/APP/AppPlugin.h>

#define TAVRO_PYTHON_API __attribute__((visibility("default")))

namespace TAVRO::Python {

TAVRO_PYTHON_API bool BridgeInit(const char* directory);
TAVRO_PYTHON_API bool BridgeTakeSystem(const APP::AppSystemTable* table);
TAVRO_PYTHON_API void BridgeAllLoaded();
// Throws std::runtime_error with the tracebacks when a plug-in raised.
TAVRO_PYTHON_API bool BridgeHostRun(bool projectLoaded);
TAVRO_PYTHON_API bool BridgePluginMessage(APP::AppPluginMessage& message);
TAVRO_PYTHON_API bool BridgeUnload();
// Why the last answer to `code` was false (see AppPluginFailureQuery), or null.
TAVRO_PYTHON_API const char* BridgeLastFailure(int32_t code, bool* threw);

} // namespace TAVRO::Python
