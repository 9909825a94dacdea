#pragma once

#include "project/SceneLayerServices.h"
#include "support/OgreFixture.h"
#include "support/WithMockHost.h"

namespace TAVRO::Test {

// A mock host without OGRE, bound with the scene suites' stand-ins (SceneLayerServices.h).
using HostedTest = TAVRO::Test::WithMockHost<::testing::Test, BindForScene>;
// A mock host over the real OGRE scene of the test fixture.
using HostedOgreTest = TAVRO::Test::WithMockHost<TAVRO::Test::OgreTest, BindForScene>;

} // namespace TAVRO::Test
