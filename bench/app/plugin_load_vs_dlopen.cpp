// Loading and unloading 200 trivial plug-ins through the manager (list file, version, init,
// table, all-loaded, unload) against the anchor: load and look up the entry point of the same 200
// files directly, then free them. Both sides run alternately in one process; the fastest round of
// each is compared.

#include "MinimalAppHost.h"
#include "RatioReport.h"
#include "app/TVXAppManagerImp.h"
#include "support/ScratchDirectory.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Module.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

constexpr int kPluginCount = 200;
constexpr int kRounds = 15;
const char* const kRatioName = "plugin_load_vs_dlopen";

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    namespace fs = std::filesystem;
    const TAVRO::Test::ScratchDirectory scratch;
    const fs::path dir = scratch.Path();
    std::vector<std::string> paths;
    {
        std::ofstream list(dir / "TAVRO.APP");
        for (int i = 0; i < kPluginCount; ++i) {
            const std::string name = "trivial_" + std::to_string(i) + ".so";
            fs::copy_file(TRIVIAL_PLUGIN_PATH, dir / name);
            list << name << '\n';
            paths.push_back((dir / name).string());
        }
    }

    TAVRO::Test::MinimalAppHost host(dir.string());
    TAVRO::APP::CTVXAppManagerImp manager;
    manager.SetHost(&host);

    auto managerRound = [&] {
        bool loaded = false;
        bool unloaded = false;
        const double seconds = SecondsOf([&] {
            loaded = manager.LoadProgramPlugins();
            unloaded = manager.UnloadProgramPlugins();
        });
        if (!loaded || !unloaded) {
            Fail("plugin load through the manager failed");
        }
        return seconds;
    };
    // The anchor holds the 200 modules at once, as the manager does, then frees them in load
    // order: the loader's cost grows with the number of modules already loaded.
    std::vector<TAVRO::Platform::ModuleHandle> modules(paths.size());
    auto anchorRound = [&] {
        return SecondsOf([&] {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                modules[i] = TAVRO::Platform::LoadModule(paths[i]);
                if (modules[i] == nullptr ||
                    TAVRO::Platform::FindModuleSymbol(
                        modules[i], TAVRO::APP::kAppPluginEntryPointName) == nullptr) {
                    std::fprintf(stderr, "direct load of %s failed\n", paths[i].c_str());
                    std::exit(1);
                }
            }
            for (TAVRO::Platform::ModuleHandle module : modules) {
                if (!TAVRO::Platform::FreeModule(module)) {
                    Fail("direct free failed");
                }
            }
        });
    };

    managerRound(); // warm the file cache and the loader
    anchorRound();
    double bestManager = 1e9;
    double bestAnchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestManager = std::min(bestManager, managerRound());
        bestAnchor = std::min(bestAnchor, anchorRound());
    }

    std::printf("# manager %.3f ms, direct %.3f ms for %d plug-ins\n", bestManager * 1e3,
                bestAnchor * 1e3, kPluginCount);
    TAVRO::Bench::PrintRatio(kRatioName, bestManager / bestAnchor, "<=", 1.5);
    return 0;
}
