#pragma once

#include "support/MockAppHost.h"
#include "support/OgreFixture.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace scene_test {

// Sets a mock host on the manager for the length of one test and takes it away afterwards, so
// that every service reaches this host through GetAppManager()->GetHost().
template <class Base> class WithMockHost : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        TAVRO::APP::GetAppManager()->SetHost(&host_);
    }
    void TearDown() override {
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
        Base::TearDown();
    }

    testing::NiceMock<TAVRO::Test::MockAppHost> host_;
};

// A mock host without OGRE.
using HostedTest = WithMockHost<::testing::Test>;
// A mock host over the real OGRE scene of the test fixture.
using HostedOgreTest = WithMockHost<TAVRO::Test::OgreTest>;

} // namespace scene_test
