#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The hidden files (lock files of new names, unfinished new files) in `folder`, and whether any
// saved file is there at all.
std::string HiddenFiles(const std::string& folder, bool& anySaved) {
    std::string hidden;
    anySaved = false;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return "(no folder)";
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (name[0] == '.') {
            hidden += name + " ";
        } else {
            anySaved = true;
        }
    }
    closedir(dir);
    return hidden;
}

// A process saving new files on two threads, ended by a signal at a random moment, leaves no
// hidden file whatever it was doing then.
TEST(TerminationCleanupTest, SignalAtAnyMomentOfSavingLeavesNoHiddenFile) {
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int round = 0; round < 60; ++round) {
        TAVRO::Test::ScratchDirectory scratch;
        const std::string& folder = scratch.Path();
        char program[] = TAVRO_SAVING_CHILD_PATH;
        std::string folderArg = folder;
        char* argv[] = {program, folderArg.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
        // Ended once it has saved something, so that the signal meets it in the middle of
        // its saving.
        bool anySaved = false;
        for (int wait = 0; wait < 5000 && !anySaved; ++wait) {
            HiddenFiles(folder, anySaved);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        const int signal = signals[round % 3];
        kill(pid, signal);
        int status = 0;
        pid_t ended;
        do {
            ended = waitpid(pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        ASSERT_EQ(ended, pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), signal) << "round " << round;
        const std::string hidden = HiddenFiles(folder, anySaved);
        EXPECT_TRUE(anySaved) << "round " << round << ": the child saved nothing";
        ASSERT_EQ(hidden, "") << "round " << round << " (signal " << signal << ")";
    }
}

} // namespace
