/*
 * Loads a module file and looks up one export in it, printing the reason and returning null when
 * either step fails. The handle is deliberately not released here.
 */
#include "BuiltModule.h"

#include <TAVRO/PLATFORM/Module.h>

#include <iostream>

namespace TAVRO::Test {

void* BuiltModuleExport(const char* path, const char* name) {
    const Platform::ModuleHandle module = Platform::LoadModule(path);
    if (module == nullptr) {
        std::cerr << "cannot load " << path << ": " << Platform::LastModuleError() << "\n";
        return nullptr;
    }
    void* entry = Platform::FindModuleSymbol(module, name);
    if (entry == nullptr) {
        std::cerr << path << " has no export " << name << "\n";
    }
    return entry;
}

} // namespace TAVRO::Test
