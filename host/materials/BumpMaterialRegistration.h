#pragma once

#include <TAVRO/APP/IBumpMaterialProvider.h>

#include <string>

namespace TAVRO::Host {

// Registers `provider` under System::kQueryBumpMaterialInterface with the event-tools service of
// "libTAVROMultiSys.so", which the library asks when a kind-3 material is made; null withdraws the
// answer. The module is looked for where the library looks for it: in the directory of
// `libraryFile` (the file holding the library's code), then in the "lib" directory beside it.
// False when the module or its service cannot be found; the library then makes kind 3 as kind 2.
bool RegisterBumpMaterialProvider(APP::System::IBumpMaterialProvider* provider,
                                  const std::string& libraryFile);

} // namespace TAVRO::Host
