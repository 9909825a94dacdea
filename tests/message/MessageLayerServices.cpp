#include "message/MessageLayerServices.h"

#include "support/LayerServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace TAVRO::Test {
namespace {

std::unique_ptr<testing::NiceMock<MockTools>> tools;

// Provides the tools stand-in from before the first test to after the last.
class MessageSuiteServices : public testing::Environment {
public:
    void SetUp() override {
        tools = std::make_unique<testing::NiceMock<MockTools>>();
        LayerServices::tools = tools.get();
        LayerServices::Provide();
    }
    void TearDown() override {
        LayerServices::Forget();
        tools.reset();
    }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new MessageSuiteServices);

} // namespace

testing::NiceMock<MockTools>& MessageSuiteTools() {
    return *tools;
}

} // namespace TAVRO::Test
