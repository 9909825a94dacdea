// The drawing fixtures' host binding for the suites of the assembled library: the manager binds
// the host, and its services answer the drawing code.

#include "draw/DrawHostBinding.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::Test {

void BindDrawHost(APP::IAppHost* host) {
    APP::GetAppManager()->SetHost(host);
}

} // namespace TAVRO::Test
