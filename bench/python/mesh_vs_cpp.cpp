// py_mesh1m_vs_cpp: a Python plug-in building a 1,000,000-triangle surface drawing from NumPy
// arrays (through the bridge) / a C++ plug-in building the same drawing with MeshPart, both
// inside one appsys-host run on the real OGRE scene, in alternating rounds (see mesh.py and
// mesh_plugin.cpp). The median ratio of the rounds is reported.
#include "RatioReport.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main() {
    const char* const name = "py_mesh1m_vs_cpp";
    if (!TAVRO::Bench::RatioWanted(name)) {
        return 0;
    }
    namespace fs = std::filesystem;
    const TAVRO::Test::ScratchDirectory scratch;
    const fs::path dir = scratch.Path();
    fs::create_directories(dir / "python");
    fs::create_symlink(PYTHON_BRIDGE_PATH, dir / "python.so");
    fs::create_symlink(MESH_PLUGIN_PATH, dir / "mesh_cpp.so");
    fs::copy_file(fs::path(SCRIPT_DIR) / "mesh.py", dir / "python" / "mesh.py");
    std::ofstream(dir / "TAVRO.APP") << "mesh_cpp.so\npython.so\n";
    std::ofstream(dir / "TAVRO.PY") << "python/mesh.py\n";

    const std::string command =
        std::string("'") + HOST_PATH + "' run --plugins '" + dir.string() + "' --size 64x64 2>&1";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        TAVRO::Bench::Fail("appsys-host could not be started");
    }
    std::vector<double> ratios;
    std::string all;
    char line[4096];
    double python = 0.0;
    double cpp = 0.0;
    while (std::fgets(line, sizeof line, output) != nullptr) {
        all += line;
        if (std::sscanf(line, "mesh-round python %lf cpp %lf", &python, &cpp) == 2 && cpp > 0) {
            ratios.push_back(python / cpp);
        }
    }
    const int status = pclose(output);
    if (status != 0 || ratios.size() != 7) {
        std::fprintf(stderr, "%s", all.c_str());
        TAVRO::Bench::Fail("the mesh rounds in appsys-host failed");
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("# 1M-triangle surface drawing: Python %.1f ms, C++ %.1f ms (last round)\n",
                python * 1e3, cpp * 1e3);
    TAVRO::Bench::PrintRatio(name, ratios[ratios.size() / 2], "<=", 1.3);
    return 0;
}
