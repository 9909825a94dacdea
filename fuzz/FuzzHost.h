#pragma once

// The host every fuzz target binds once: the host's item codec and saved project data opened from
// a file the target names.

#include "project/CodecHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace fuzz {

inline TAVRO::Test::CodecHost& Host() {
    static TAVRO::Test::CodecHost host;
    static const bool bound = [] {
        TAVRO::APP::GetAppManager()->SetHost(&host);
        return true;
    }();
    (void)bound;
    return host;
}

} // namespace fuzz
