// SaveProject of a project holding 1,000 file-cached items of 256 KiB each (every item read back
// from the cache's temporary file and written into the project file), from Open to Close,
// against the anchor: copying the temporary file's bytes into another file with fread and
// fwrite, from fopen to fclose. Both run in one process, alternately; the best round of each is
// compared.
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
#include <string>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using namespace TAVRO::Bench;
using namespace project_bench;

constexpr int kItems = 1000;
constexpr size_t kItemBytes = 256 * 1024;
constexpr int kRounds = 5;
constexpr size_t kCopyChunk = 1 << 20;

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
        for (int i = 0; i < kItems; ++i) {
            ExtensionItem item;
            item.id = TAVRO::Platform::NewGuid();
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

        auto ourRound = [&] {
            return SecondsOf([&] {
                TAVRO::Tools::CDataFile file;
                if (file.Open(savedPath.c_str(), 0x1002) != 1 ||
                    !project.SaveProject(&projectId, &file) || !file.Close()) {
                    Fail("SaveProject failed");
                }
            });
        };
        std::vector<char> chunk(kCopyChunk);
        size_t copied = 0;
        auto anchorRound = [&] {
            return SecondsOf([&] {
                std::FILE* in = std::fopen(cachePath.c_str(), "rb");
                std::FILE* out = std::fopen(copyPath.c_str(), "wb");
                if (in == nullptr || out == nullptr) {
                    Fail("fopen failed");
                }
                copied = 0;
                size_t got = 0;
                while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
                    if (std::fwrite(chunk.data(), 1, got, out) != got) {
                        Fail("fwrite failed");
                    }
                    copied += got;
                }
                std::fclose(in);
                if (std::fclose(out) != 0) {
                    Fail("fclose failed");
                }
            });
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
                    bestAnchor * 1e3, copied);
        PrintRatio("project_save_cached_vs_copy", bestOurs / bestAnchor, "<=", 2.0);
    }
    TAVRO::Platform::DeleteFilePath(savedPath);
    TAVRO::Platform::DeleteFilePath(copyPath);
    TAVRO::APP::GetAppManager()->SetHost(nullptr);
    return 0;
}
