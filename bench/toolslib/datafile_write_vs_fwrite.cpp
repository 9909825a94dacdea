// Writing 64 MiB as unsigned 32-bit values through CDataFile, one Write(unsigned int) per value,
// from Open to Close, against the anchor: one fwrite of the same bytes from fopen to fclose.
// Both write a file under the temporary directory that is deleted afterwards; they run
// alternately in one process and the fastest round of each is compared.

#include "RatioReport.h"

#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

constexpr size_t kBytes = 64u << 20;
constexpr size_t kValues = kBytes / 4;
constexpr int kRounds = 7;
const char* const kRatioName = "datafile_write_vs_fwrite";

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    const std::string ourPath = TAVRO::Tools::CDataFile::GetTempFileNameA();
    const std::string anchorPath = TAVRO::Tools::CDataFile::GetTempFileNameA();
    if (ourPath.empty() || anchorPath.empty()) {
        Fail("no temporary file");
    }
    std::vector<unsigned> values(kValues);
    for (size_t i = 0; i < kValues; ++i) {
        values[i] = static_cast<unsigned>(i * 2654435761u);
    }

    auto ourRound = [&] {
        return SecondsOf([&] {
            TAVRO::Tools::CDataFile file;
            if (file.Open(ourPath.c_str(), 0x1002) != 1) {
                Fail("CDataFile open failed");
            }
            bool ok = true;
            for (size_t i = 0; i < kValues; ++i) {
                ok &= file.Write(values[i]);
            }
            if (!file.Close() || !ok) {
                Fail("CDataFile write failed");
            }
        });
    };
    auto anchorRound = [&] {
        return SecondsOf([&] {
            std::FILE* file = std::fopen(anchorPath.c_str(), "wb");
            if (file == nullptr || std::fwrite(values.data(), 1, kBytes, file) != kBytes) {
                Fail("fwrite failed");
            }
            if (std::fclose(file) != 0) {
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
    TAVRO::Platform::DeleteFilePath(ourPath);
    TAVRO::Platform::DeleteFilePath(anchorPath);

    std::printf("# CDataFile %.1f ms, fwrite %.1f ms for 64 MiB\n", bestOurs * 1e3,
                bestAnchor * 1e3);
    TAVRO::Bench::PrintRatio(kRatioName, bestOurs / bestAnchor, "<=", 2.0);
    return 0;
}
