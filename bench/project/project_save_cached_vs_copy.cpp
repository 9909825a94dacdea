// What a user waits for when saving a project that holds 1,000 file-cached items of 256 KiB
// each: SaveProject into a new file, from Open to Close, against the best plain code for the same
// bytes, std::filesystem::copy_file of the cache's temporary file into a new file (the kernel
// copies it in one call). Both write a file that did not exist before (as a save does, beside
// the file it replaces) and neither makes it durable: SaveProject never syncs, the host syncs
// the finished file, which costs the same after either. They run alternately in one process and
// the best round of each is compared. Every round checks its result: the saved project loads
// again with every cached item in its table (the first round also fetches an item and compares
// it), and the copy has every byte (the first round compares them).
//   project_save_cached_vs_copy

#include "RatioReport.h"
#include "project/BenchSupport.h"

#include "project/CodecHost.h"
#include "project/ProjectConstants.h"
#include "project/ProjectSingleImp.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using namespace TAVRO::Bench;
using namespace project_bench;

constexpr int kItems = 1000;
constexpr size_t kItemBytes = 256 * 1024;
constexpr int kRounds = 5;

// Whether two files hold the same bytes.
bool SameContent(const std::string& a, const std::string& b) {
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

} // namespace

int main() {
    if (!RatioWanted("project_save_cached_vs_copy")) {
        return 0;
    }
    TAVRO::Test::CodecHost host;
    TAVRO::APP::GetAppManager()->SetHost(&host);
    const std::string savedPath = TAVRO::Tools::CDataFile::GetTempFileNameA();
    const std::string copyPath = TAVRO::Tools::CDataFile::GetTempFileNameA();
    if (savedPath.empty() || copyPath.empty()) {
        Fail("no temporary file");
    }
    {
        CProjectSingleImp project;
        GUID firstId{};
        for (int i = 0; i < kItems; ++i) {
            ExtensionItem item;
            item.id = TAVRO::Platform::NewGuid();
            if (i == 0) {
                firstId = item.id;
            }
            item.text2 = project.GetFileCachedTypeName();
            item.version = 1;
            item.blocks.emplace_back(kItemBytes, static_cast<uint8_t>(i));
            if (!project.SetItem(&item)) {
                Fail("storing a file-cached item failed");
            }
        }
        const std::string cachePath = project.Cache().TempFilePath();
        // The anchor copies the temporary file as it is on disk: all of it, once flushed.
        const DataFileSlot* cacheSlot = project.Cache().FindSlot(kTempDataFileId);
        if (cacheSlot == nullptr || !cacheSlot->file->Flush()) {
            Fail("the cache's temporary file cannot be flushed");
        }
        const GUID projectId = TAVRO::Platform::NewGuid();
        host.SetProjectFile(projectId, savedPath);

        const size_t cacheBytes = static_cast<size_t>(std::filesystem::file_size(cachePath));
        bool firstOurs = true;
        auto ourRound = [&] {
            TAVRO::Platform::DeleteFilePath(savedPath);
            const double seconds = SecondsOf([&] {
                TAVRO::Tools::CDataFile file;
                if (file.Open(savedPath.c_str(), 0x1002) != 1 ||
                    !project.SaveProject(&projectId, &file) || !file.Close()) {
                    Fail("SaveProject failed");
                }
            });
            CProjectSingleImp loaded;
            TAVRO::Tools::CDataFile saved;
            if (saved.Open(savedPath.c_str(), TAVRO::Tools::CDataFile::kModeRead) != 1 ||
                !loaded.LoadProject(&projectId, &saved, 109, true) ||
                loaded.Cache().EntryCount() != static_cast<size_t>(kItems)) {
                Fail("the saved project does not load with every cached item");
            }
            if (firstOurs) {
                ExtensionItem item;
                item.id = firstId;
                if (!loaded.GetItem(&item) || item.blocks.size() != 1 ||
                    item.blocks[0] != std::vector<uint8_t>(kItemBytes, 0)) {
                    Fail("a saved cached item does not read back");
                }
                firstOurs = false;
            }
            return seconds;
        };
        bool firstCopy = true;
        auto anchorRound = [&] {
            TAVRO::Platform::DeleteFilePath(copyPath);
            const double seconds =
                SecondsOf([&] { std::filesystem::copy_file(cachePath, copyPath); });
            if (std::filesystem::file_size(copyPath) != cacheBytes) {
                Fail("the copy is incomplete");
            }
            if (firstCopy && !SameContent(cachePath, copyPath)) {
                Fail("the copy differs from the cache file");
            }
            firstCopy = false;
            return seconds;
        };
        ourRound();
        anchorRound();
        double bestOurs = 1e9;
        double bestAnchor = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            bestOurs = std::min(bestOurs, ourRound());
            bestAnchor = std::min(bestAnchor, anchorRound());
        }
        std::printf("# SaveProject %.1f ms, file copy %.1f ms of %zu bytes\n", bestOurs * 1e3,
                    bestAnchor * 1e3, cacheBytes);
        PrintRatio("project_save_cached_vs_copy", bestOurs / bestAnchor, "<=", 1.1);
    }
    TAVRO::Platform::DeleteFilePath(savedPath);
    TAVRO::Platform::DeleteFilePath(copyPath);
    TAVRO::APP::GetAppManager()->SetHost(nullptr);
    return 0;
}
