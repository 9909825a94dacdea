// A process that saves new files into a folder on two threads until it is ended by a signal,
// with the termination cleanup in place: what it leaves behind shows what the cleanup missed.

#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/TerminationCleanup.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

void SaveNewFiles(const std::string& folder, int thread) {
    for (long n = 0;; ++n) {
        TAVRO::Platform::FileReplacement replacement(folder + "/file-" + std::to_string(thread) +
                                                     "-" + std::to_string(n));
        if (!replacement.Begin(1000).ok) {
            continue;
        }
        const char text[] = "saved\n";
        if (!replacement.NewFile().WriteAt(0, text, sizeof text - 1) || n % 7 == 0) {
            replacement.Abandon();
        } else {
            replacement.Commit();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    TAVRO::Platform::CleanUpOnTerminationSignals();
    const std::string folder = argv[1];
    std::thread other(SaveNewFiles, folder, 1);
    SaveNewFiles(folder, 0);
    other.join();
}
