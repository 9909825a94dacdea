#pragma once

#include "support/MockServices.h"

namespace TAVRO::Test {

// The message suite links the bus without the tools service; this stand-in answers the one thing
// the bus asks of it (the main window that owns the box about a clashing listener id) in every
// test of the program. Its answers are false unless a test sets them.
testing::NiceMock<MockTools>& MessageSuiteTools();

} // namespace TAVRO::Test
