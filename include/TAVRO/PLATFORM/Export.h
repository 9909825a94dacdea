#pragma once

// Symbols of the platform library (libtavro_platform.so) that hosts, plug-ins and the
// application-system library link against.
#define TAVRO_PLATFORM_API __attribute__((visibility("default")))
