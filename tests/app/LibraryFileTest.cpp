// Tests on the built libtavro_appsys.so itself, loaded as a host loads it.

#include "app/DynamicSymbols.h"
#include "app/PluginSandbox.h"
#include "support/MockAppHost.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Channels.h>
#include <TAVRO/PLATFORM/Module.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

const char* const kGetAppManagerSymbol = "_ZN5TAVRO3APP13GetAppManagerEv";

TEST(AppSysLibraryFile, ExportsGetAppManagerAndNothingElse) {
    std::vector<DynamicSymbol> symbols;
    ASSERT_TRUE(ReadDynamicSymbols(TAVRO_APPSYS_LIBRARY, symbols)) << TAVRO_APPSYS_LIBRARY;
    std::vector<std::string> exported;
    std::vector<std::string> functions;
    for (const DynamicSymbol& symbol : symbols) {
        if (symbol.defined && symbol.visible) {
            exported.push_back(symbol.name);
            if (symbol.function) {
                functions.push_back(symbol.name);
            }
        }
    }
    EXPECT_THAT(functions, testing::ElementsAre(kGetAppManagerSymbol));
    EXPECT_THAT(exported, testing::ElementsAre(kGetAppManagerSymbol));
}

// A host loads the library, binds itself and loads a plug-in, then unloads the library with the
// plug-in still listed: the plug-in hears nothing and stays loaded. The loader's message boxes
// are captioned with the library's name.
TEST(AppSysLibraryFile, UnloadingTheLibrarySendsNothingToListedPlugins) {
    PluginSandbox sandbox;
    sandbox.AddPlugin("good", "a.so");
    sandbox.WriteFile("TAVRO.APP", "a.so\nabsent.so\n");
    Platform::ChannelCapture channels;
    testing::NiceMock<MockAppHost> host;
    ON_CALL(host, GetAppDirectory(testing::_))
        .WillByDefault(
            testing::DoAll(testing::SetArgReferee<0>(sandbox.Dir()), testing::Return(true)));

    Platform::ModuleHandle library = Platform::LoadModule(TAVRO_APPSYS_LIBRARY);
    ASSERT_NE(library, nullptr) << Platform::LastModuleError();
    using GetAppManagerFunction = APP::ITVXAppManager* (*)();
    auto getAppManager = reinterpret_cast<GetAppManagerFunction>(
        Platform::FindModuleSymbol(library, kGetAppManagerSymbol));
    ASSERT_NE(getAppManager, nullptr);
    APP::ITVXAppManager* manager = getAppManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(getAppManager(), manager);
    EXPECT_NE(manager->GetSystem(), nullptr);
    EXPECT_NE(manager->GetToolsFromAppSys(), nullptr);
    manager->SetHost(&host);
    ASSERT_TRUE(manager->LoadProgramPlugins());
    ASSERT_EQ(channels.Boxes().size(), 1u);
    EXPECT_EQ(channels.Boxes()[0].caption, "libtavro_appsys");
    sandbox.ClearCalls();

    const void* code = reinterpret_cast<const void*>(getAppManager);
    ASSERT_TRUE(Platform::FreeModule(library));

    EXPECT_EQ(Platform::ModulePathContaining(code), "") << "the library stayed in memory";
    EXPECT_THAT(sandbox.Calls(), testing::IsEmpty());
}

} // namespace
} // namespace TAVRO::Test
