#pragma once

// Symbols of the tools library (libtavro_tools.so) that the application-system library, hosts
// and plug-ins link against.
#define TAVRO_TOOLS_API __attribute__((visibility("default")))
