#pragma once

// The outside modules as the build made them, reached through the platform layer alone: the
// module suite tests each module's own exports, without the library that finds and uses them.

namespace TAVRO::Test {

// The export `name` of the module file at `path` (the build passes the modules' paths as
// TAVRO_MULTISYS_MODULE and TAVRO_PLOVEM_MODULE). The module stays loaded for the life of the
// test program, since the objects it hands out live in it. Null when it cannot be loaded or has
// no such export; the reason is then printed.
void* BuiltModuleExport(const char* path, const char* name);

} // namespace TAVRO::Test
