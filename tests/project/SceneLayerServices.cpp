#include "project/SceneLayerServices.h"

#include "support/LayerServices.h"
#include "support/MockServices.h"

#include <string>

namespace TAVRO::Test {
namespace {

// The name forms of the tools service, from the bound host.
class HostNameForms : public testing::NiceMock<MockTools> {
public:
    HostNameForms() {
        using testing::_;
        ON_CALL(*this, TextQueryA(_)).WillByDefault([](std::string text) {
            return LayerServices::host == nullptr ? std::string()
                                                  : LayerServices::host->HostTextQueryA(text);
        });
        ON_CALL(*this, TextQueryB(_)).WillByDefault([](std::string text) {
            return LayerServices::host == nullptr ? std::string()
                                                  : LayerServices::host->HostTextQueryB(text);
        });
        ON_CALL(*this, TextQueryC(_)).WillByDefault([](std::string text) {
            return LayerServices::host == nullptr ? std::string()
                                                  : LayerServices::host->HostTextQueryC(text);
        });
    }
};

// Made once and kept for the program: the scene may ask for them at any time.
HostNameForms& Tools() {
    static auto* const tools = new HostNameForms;
    testing::Mock::AllowLeak(tools);
    return *tools;
}

} // namespace

ListenerBus& SceneSuiteBus() {
    static auto* const bus = new ListenerBus;
    return *bus;
}

void BindForScene::Bind(APP::IAppHost* host) {
    LayerServices::host = host;
    LayerServices::tools = &Tools();
    LayerServices::message = &SceneSuiteBus();
    LayerServices::Provide();
}

} // namespace TAVRO::Test
