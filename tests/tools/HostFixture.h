#pragma once

#include "support/MockAppHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {

// Binds a mock host to the manager for one test and unbinds it afterwards.
class WithMockHost : public ::testing::Test {
protected:
    WithMockHost() { APP::GetAppManager()->SetHost(&host); }
    ~WithMockHost() override { APP::GetAppManager()->SetHost(nullptr); }

    ::testing::NiceMock<MockAppHost> host;
};

} // namespace TAVRO::Test
