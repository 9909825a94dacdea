#pragma once

#include "support/MockAppHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TAVRO::Test {

// A fixture whose mock host (with the idle-host defaults of MockAppHost, uninteresting calls
// allowed) is bound to the manager from SetUp to TearDown, so that every service reaches it
// through GetAppManager()->GetHost(). Base is the fixture it extends (the OGRE fixture, a store
// fixture); the host is bound after Base's SetUp and unbound before Base's TearDown, so that it
// never outlives what Base set up for it. A fixture that overrides SetUp or TearDown calls these.
template <class Base = ::testing::Test> class WithMockHost : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        APP::GetAppManager()->SetHost(&host);
    }
    void TearDown() override {
        APP::GetAppManager()->SetHost(nullptr);
        Base::TearDown();
    }

    ::testing::NiceMock<MockAppHost> host;
};

} // namespace TAVRO::Test
