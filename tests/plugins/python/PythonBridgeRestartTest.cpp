// The bridge loaded, unloaded and loaded again in one process, through the manager: the
// interpreter it started ends with its last Python plug-in and starts again for the next load;
// one into which NumPy was loaded stays, idle, and serves the next load.
#include "MinimalAppHost.h"
#include "app/TVXAppManagerImp.h"
#include "support/ScratchDirectory.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

namespace fs = std::filesystem;

class PythonBridgeRestartTest : public ::testing::Test {
protected:
    void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    // A folder with the bridge and the one script `source`, which prints `name` when ready.
    fs::path Folder(const std::string& name, const std::string& imports) {
        fs::path dir = fs::path(scratch_.Path()) / name;
        fs::create_directories(dir / "python");
        fs::create_symlink(PYTHON_BRIDGE_PATH, dir / "python.so");
        Write(dir / "TAVRO.APP", "python.so\n");
        Write(dir / "TAVRO.PY", "python/" + name + ".py\n");
        Write(dir / "python" / (name + ".py"),
              imports +
                  "import tavro\nclass P(tavro.Plugin):\n    def on_system_ready(self):\n"
                  "        tavro._report_problem('" +
                  name + "', 'ready')\n");
        return dir;
    }

    // Loads and unloads the folder's list; the states of the Python plug-in's records.
    std::vector<std::string> Cycle(const fs::path& dir) {
        MinimalAppHost host(dir.string());
        manager_.SetHost(&host);
        Platform::ChannelCapture capture;
        EXPECT_TRUE(manager_.LoadProgramPlugins());
        EXPECT_TRUE(manager_.UnloadProgramPlugins());
        manager_.SetHost(nullptr);
        std::vector<std::string> states;
        for (const Platform::PluginReport& report : capture.PluginReports()) {
            if (report.name.rfind("python/", 0) == 0) {
                states.push_back(Platform::PluginStateName(report.state));
                EXPECT_EQ("", report.detail) << report.name;
            }
        }
        debug_ = capture.DebugLines();
        return states;
    }

    bool Said(const std::string& text) const {
        return std::any_of(debug_.begin(), debug_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    ScratchDirectory scratch_;
    APP::CTVXAppManagerImp manager_;
    std::vector<std::string> debug_;
};

TEST_F(PythonBridgeRestartTest, TheInterpreterEndsWithTheLastPluginAndStartsAgain) {
    const std::vector<std::string> loadedThenUnloaded{"loaded", "unloaded"};
    EXPECT_EQ(loadedThenUnloaded, Cycle(Folder("first", "")));
    EXPECT_TRUE(Said("python: the interpreter started"));
    EXPECT_TRUE(Said("python: the interpreter finished"));

    // Another folder, in the same process: its own TAVRO.PY, a new interpreter.
    EXPECT_EQ(loadedThenUnloaded, Cycle(Folder("second", "")));
    EXPECT_TRUE(Said("python: the interpreter started"));

    // NumPy loaded: the interpreter stays for the next load, which works.
    EXPECT_EQ(loadedThenUnloaded, Cycle(Folder("third", "import numpy\n")));
    EXPECT_TRUE(Said("the interpreter stays idle"));
    EXPECT_EQ(loadedThenUnloaded, Cycle(Folder("fourth", "import numpy\nnumpy.zeros(3)\n")));
    EXPECT_FALSE(Said("python: the interpreter started"));
}

} // namespace
} // namespace TAVRO::Test
