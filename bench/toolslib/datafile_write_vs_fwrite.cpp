// Writing 64 MiB as unsigned 32-bit values through CDataFile, one Write(unsigned int) per value,
// from Open to Close, against the anchor: one fwrite of the same bytes from fopen to fclose.
// Both write a file under the temporary directory that is deleted afterwards; they run
// alternately in one process and the fastest round of each is compared.

#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kBytes = 64u << 20;
constexpr size_t kValues = kBytes / 4;
constexpr int kRounds = 7;
const char* const kRatioName = "datafile_write_vs_fwrite";

bool Wanted(const char* name) {
    std::string only;
    if (!TAVRO::Platform::GetEnvironmentValue("TAVRO_BENCH_ONLY", only) || only.empty()) {
        return true;
    }
    std::istringstream names(only);
    std::string each;
    while (names >> each) {
        if (each == name) {
            return true;
        }
    }
    return false;
}

template <class Body> double SecondsOf(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

} // namespace

int main() {
    if (!Wanted(kRatioName)) {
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
    std::printf("ratio %s %.3f target <= 2.0\n", kRatioName, bestOurs / bestAnchor);
    return 0;
}
