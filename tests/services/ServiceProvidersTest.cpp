// The accessors of services/Services.h answer from the providers registered last, and a service
// that nobody provides fails loudly; the layer suites' table of stand-ins fills them, and binding
// a host through it keeps the stand-ins.

#include "support/LayerServices.h"
#include "support/MockServices.h"
#include "support/WithMockHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace TAVRO::Test {
namespace {

using APP::System::ExtensionItem;

// Registered providers outlast a single test, and the tests register mocks that are their own
// locals. Forgetting on both sides keeps a test from starting with, or leaving behind, a pointer
// to a mock that is gone.
class ServiceProviders : public ::testing::Test {
protected:
    void SetUp() override { LayerServices::Forget(); }
    void TearDown() override { LayerServices::Forget(); }
};

// What an accessor's failure says, or "" when it answered.
template <class Accessor> std::string Refusal(Accessor accessor) {
    // The answer itself is dropped. Only std::logic_error is turned into text; an exception of
    // another type escapes and fails the test.
    try {
        accessor();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "";
}

TEST_F(ServiceProviders, AServiceNobodyProvidesThrowsNamingIt) {
    namespace S = APP::Services;
    // The lambdas capture nothing, so they convert to plain function pointers, and accessors with
    // different return types fit one table.
    const struct {
        std::string (*ask)();
        const char* name;
    } cases[] = {
        {[] { return Refusal(&S::Message); }, "message"},
        {[] { return Refusal(&S::Camera); }, "camera"},
        {[] { return Refusal(&S::Scene); }, "scene"},
        {[] { return Refusal(&S::Story); }, "story"},
        {[] { return Refusal(&S::Project); }, "project"},
        {[] { return Refusal(&S::Tools); }, "tools"},
        {[] { return Refusal(&S::Error); }, "error"},
        {[] { return Refusal(&S::SaveStoryToProject); }, "story saving"},
        {[] { return Refusal(&S::LoadStoryFromProject); }, "story loading"},
        {[] {
             // The loan takes arguments, so an inner lambda supplies them and gives Refusal
             // something it can call with none.
             return Refusal([] {
                 bool answer = false;
                 return S::LendProjectItem(
                     GUID{}, [](ExtensionItem&) { return true; }, answer);
             });
         },
         "project item loan"},
    };
    for (const auto& c : cases) {
        // For the "camera" row the expected text is "no provider of the camera service".
        EXPECT_EQ(c.ask(), std::string("no provider of the ") + c.name + " service");
    }
    EXPECT_EQ(S::CurrentHost(), nullptr) << "no host is no failure";
}

TEST_F(ServiceProviders, TheStandInsAnswerUntilForgotten) {
    testing::NiceMock<MockTools> tools;
    testing::NiceMock<MockScene> scene;
    LayerServices::tools = &tools;
    LayerServices::scene = &scene;
    LayerServices::saveStoryToProject = [] { return true; };
    LayerServices::Provide();
    EXPECT_EQ(APP::Services::Tools(), &tools);
    EXPECT_EQ(APP::Services::Scene(), &scene);
    EXPECT_TRUE(APP::Services::SaveStoryToProject());
    // Provide ran with no camera set, so this accessor must still refuse while its neighbours
    // answer.
    EXPECT_THROW(APP::Services::Camera(), std::logic_error) << "left null, provided by nobody";

    // Forgetting drops provided functions as well as provided objects.
    LayerServices::Forget();
    EXPECT_THROW(APP::Services::Tools(), std::logic_error);
    EXPECT_THROW(APP::Services::SaveStoryToProject(), std::logic_error);
}

TEST_F(ServiceProviders, BindingAHostKeepsTheStandIns) {
    testing::NiceMock<MockTools> tools;
    testing::NiceMock<MockAppHost> host;
    LayerServices::tools = &tools;
    LayerServices::Provide();

    BindThroughServices::Bind(&host);
    EXPECT_EQ(APP::Services::CurrentHost(), &host);
    EXPECT_EQ(APP::Services::Tools(), &tools);
    // Binding null takes away the host alone.
    BindThroughServices::Bind(nullptr);
    EXPECT_EQ(APP::Services::CurrentHost(), nullptr);
    EXPECT_EQ(APP::Services::Tools(), &tools);
}

} // namespace
} // namespace TAVRO::Test
