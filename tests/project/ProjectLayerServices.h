#pragma once

#include "support/ListenerBus.h"

#include <TAVRO/PLATFORM/Guid.h>

namespace TAVRO::Test {

// The project suites link the project layer without the message and story layers beside it
// (ProjectLayerServices.cpp). Stand-ins answer for them: the bus only delivers (ListenerBus.h);
// the error object keeps one text; the story is one item of the current project, stored whole at
// each save (the save fails when the project refuses it) and looked up at each load.

// The id of the stand-in story's item.
const GUID& StandInStoryItemId();

} // namespace TAVRO::Test
