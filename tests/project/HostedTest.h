#pragma once

#include "support/OgreFixture.h"
#include "support/WithMockHost.h"

namespace TAVRO::Test {

// A mock host without OGRE.
using HostedTest = TAVRO::Test::WithMockHost<>;
// A mock host over the real OGRE scene of the test fixture.
using HostedOgreTest = TAVRO::Test::WithMockHost<TAVRO::Test::OgreTest>;

} // namespace TAVRO::Test
