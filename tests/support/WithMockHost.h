#pragma once

#include "support/LayerServices.h"
#include "support/MockAppHost.h"

#include "services/Services.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TAVRO::Test {

// Binds the host through the manager, which registers the library's services when it starts.
struct BindThroughManager {
    static void Bind(APP::IAppHost* host) { APP::GetAppManager()->SetHost(host); }
};

// Provides the host to services/ alone, beside the services the suite set in LayerServices, for
// a suite that links a layer without the manager.
struct BindThroughServices {
    static void Bind(APP::IAppHost* host) {
        LayerServices::host = host;
        LayerServices::Provide();
    }
};

// A fixture whose mock host (with the idle-host defaults of MockAppHost, uninteresting calls
// allowed) is bound from SetUp to TearDown, so that every service reaches it through
// Services::CurrentHost(). Base is the fixture it extends (the OGRE fixture, a store fixture); the
// host is bound after Base's SetUp and unbound before Base's TearDown, so that it never outlives
// what Base set up for it. A fixture that overrides SetUp or TearDown calls these.
template <class Base = ::testing::Test, class Binding = BindThroughManager>
class WithMockHost : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Binding::Bind(&host);
    }
    void TearDown() override {
        Binding::Bind(nullptr);
        Base::TearDown();
    }

    ::testing::NiceMock<MockAppHost> host;
};

} // namespace TAVRO::Test
