// A host program built with the installed SDK alone: it binds a host object, loads the program
// plug-ins of the directory it is given and checks that the sample plug-in holds the service
// table. Exit code 0 when everything held.

#include "MinimalAppHost.h"
#include "SampleProtocol.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/ITVXAppManager.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "sdk host: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sdk_host <plug-in directory>\n");
        return 2;
    }
    const std::string directory = argv[1];
    TAVRO::Test::MinimalAppHost host(directory);
    TAVRO::APP::ITVXAppManager* manager = TAVRO::APP::GetAppManager();
    if (manager == nullptr) {
        return Fail("no manager");
    }
    manager->SetHost(&host);
    if (!manager->LoadProgramPlugins()) {
        return Fail("loading the program plug-ins failed");
    }

    const std::string pluginPath = directory + "/" + SdkSample::kPluginFile;
    TAVRO::APP::AppSystemTable received{};
    TAVRO::APP::AppPluginMessage askTable{SdkSample::kAskTable, &received};
    if (!manager->SendPluginMessage(pluginPath, &askTable)) {
        return Fail("the sample plug-in is not loaded or holds no table");
    }
    if (std::memcmp(&received, manager->GetSystem(), sizeof received) != 0) {
        return Fail("the sample plug-in holds a table other than the manager's");
    }
    TAVRO::APP::AppPluginMessage askAllLoaded{SdkSample::kAskAllLoaded, nullptr};
    if (!manager->SendPluginMessage(pluginPath, &askAllLoaded)) {
        return Fail("the sample plug-in was not told that loading is complete");
    }
    if (!manager->UnloadProgramPlugins()) {
        return Fail("unloading the program plug-ins failed");
    }
    std::printf("sdk host: the sample plug-in received the service table\n");
    return 0;
}
