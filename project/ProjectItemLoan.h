#pragma once

#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <functional>

namespace TAVRO::APP::System {

// Lends the current project's in-memory item `id` to `use` without copying it: the item leaves
// the project while `use` runs and goes back afterwards, also when `use` throws (unless the
// project stored another item under that id meanwhile, which then stays). False, `use` not
// called, when the current project holds no such item in memory; else true, `use`'s answer in
// `answer`.
bool LendProjectItem(const GUID& id, const std::function<bool(ExtensionItem&)>& use, bool& answer);

} // namespace TAVRO::APP::System
