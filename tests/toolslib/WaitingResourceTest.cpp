/*
 * Checks exclusive ownership of named resources between the threads of one process and between two
 * processes. A test usually takes a fresh name on its own thread and then probes it from a second
 * thread or from the helper program, because a thread that already holds the name is refused
 * without waiting. Waits are timed around the call, with wide upper bounds so that a slow machine
 * does not fail them. Two tests list the runtime directory itself and so rely on no foreign files
 * appearing there meanwhile.
 */
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CWaitingResource.h>
#include <TAVRO/TOOLS/CWaitingResourceApp.h>

#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace {

using TAVRO::Tools::CWaitingResource;
using TAVRO::Tools::CWaitingResourceApp;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A name no other test uses.
std::string FreshName(const std::string& what) {
    return what + "-" + TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
}

// Tries to own `name` from another thread; true when it got it within `timeout` seconds.
bool OwnFromOtherThread(const std::string& name, double timeout, double* waited = nullptr) {
    // A plain bool will do: the thread writes it before ending, and the join orders that write
    // before the read.
    bool owned = false;
    std::thread other([&] {
        // The resource is destroyed when the thread's function ends, so a successful probe has
        // given the name back before the join returns, and callers can probe the same name again.
        CWaitingResource resource;
        Clock::time_point start = Clock::now();
        owned = resource.WaitingUntilOwn(name, timeout);
        if (waited != nullptr) {
            *waited = SecondsSince(start);
        }
    });
    other.join();
    return owned;
}

TEST(WaitingResourceTest, AnotherThreadWaitsUntilTheOwnerReleases) {
    const std::string name = FreshName("threads");
    CWaitingResource owner(name);
    // An empty name stands for the one given to the constructor, and a time-out of 0 tries once
    // without waiting.
    ASSERT_TRUE(owner.WaitingUntilOwn("", 0));
    EXPECT_TRUE(owner.Owns());
    EXPECT_EQ(owner.OwnedName(), name);

    double waited = 0;
    EXPECT_FALSE(OwnFromOtherThread(name, 0.3, &waited));
    // The bound sits just under the 0.3 s time-out to allow for rounding; returning much earlier
    // would mean the wait gave up too soon.
    EXPECT_GE(waited, 0.29);
    EXPECT_LT(waited, 3.0);

    std::atomic<bool> owned{false};
    std::thread waiter([&] {
        CWaitingResource resource;
        // A negative time-out waits without limit, so a release that went unnoticed would show as
        // a hang in the join below, not as a failed expectation.
        owned = resource.WaitingUntilOwn(name, -1.0);
    });
    // Gives the waiter time to start and block. If it starts later still, the check after the
    // sleep holds all the same, because the owner has not released yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(owned);
    EXPECT_TRUE(owner.Release());
    waiter.join();
    EXPECT_TRUE(owned);
    EXPECT_FALSE(owner.Owns());
}

TEST(WaitingResourceTest, NeverTwoOwnersAtOnce) {
    const std::string name = FreshName("stress");
    std::atomic<bool> inside{false};
    std::atomic<int> overlaps{0};
    std::atomic<int> entries{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                CWaitingResource resource;
                if (!resource.WaitingUntilOwn(name, -1.0)) {
                    // A failed wait skips the count, so it shows up as fewer than 4 * 100 = 400
                    // entries at the end.
                    continue;
                }
                // The exchange returns the previous value: true means another thread is between
                // this line and the reset, though both believe they own the name.
                if (inside.exchange(true)) {
                    ++overlaps;
                }
                std::this_thread::yield();
                // Must be cleared while the name is still owned. The resource goes out of scope
                // only at the end of the iteration, so the next owner finds the flag false.
                inside = false;
                ++entries;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(entries, 400);
}

TEST(WaitingResourceTest, WaitForANameTheCallingThreadHoldsFailsAtOnce) {
    const std::string name = FreshName("self");
    CWaitingResource first;
    ASSERT_TRUE(first.WaitingUntilOwn(name, -1.0));
    CWaitingResourceApp second;
    Clock::time_point start = Clock::now();
    // With no time limit, waiting here for a name held by the same thread could never end, as that
    // thread is the one that would have to release it.
    EXPECT_FALSE(second.WaitingUntilOwn(name, -1.0));
    EXPECT_FALSE(second.Owns());
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_TRUE(first.WaitingUntilOwn(name, -1.0)); // owning it already
}

TEST(WaitingResourceTest, ZeroAndNotANumberTryOnce) {
    const std::string name = FreshName("once");
    CWaitingResource owner;
    ASSERT_TRUE(owner.WaitingUntilOwn(name, 0));
    for (double timeout : {0.0, std::nan("")}) {
        // Starts far above the limit, so the check below fails if the probe never stored a time.
        double waited = 1e9;
        EXPECT_FALSE(OwnFromOtherThread(name, timeout, &waited));
        EXPECT_LT(waited, 1.0);
    }
}

TEST(WaitingResourceTest, ReleaseAndDestructionLetTheNextOwnerIn) {
    const std::string name = FreshName("release");
    CWaitingResource resource;
    EXPECT_FALSE(resource.Release());
    ASSERT_TRUE(resource.WaitingUntilOwn(name, 0));
    EXPECT_TRUE(resource.Release());
    EXPECT_FALSE(resource.Release());
    EXPECT_TRUE(OwnFromOtherThread(name, 0));

    {
        auto app = std::make_unique<CWaitingResourceApp>(name);
        ASSERT_TRUE(app->WaitingUntilOwn("", 0));
        // Leaving this block destroys the app without a call to Release, so the probe after it
        // shows that destruction alone frees the name.
        EXPECT_FALSE(OwnFromOtherThread(name, 0));
    }
    EXPECT_TRUE(OwnFromOtherThread(name, 0));
}

TEST(WaitingResourceTest, DefaultNameAndSwitchingNames) {
    const std::string a = FreshName("a"), b = FreshName("b");
    CWaitingResource none;
    // Neither a default name nor an argument: there is nothing to wait for, so even an unlimited
    // wait has to return false.
    EXPECT_FALSE(none.WaitingUntilOwn("", -1.0));

    CWaitingResource resource(a);
    EXPECT_EQ(resource.DefaultName(), a);
    ASSERT_TRUE(resource.WaitingUntilOwn("", 0));
    EXPECT_EQ(resource.OwnedName(), a);
    ASSERT_TRUE(resource.WaitingUntilOwn(b, 0)); // gives a up first
    EXPECT_EQ(resource.OwnedName(), b);
    EXPECT_TRUE(OwnFromOtherThread(a, 0));
    EXPECT_FALSE(OwnFromOtherThread(b, 0));
}

TEST(WaitingResourceTest, AppAndPlainResourcesShareTheirNames) {
    const std::string name = FreshName("shared");
    CWaitingResourceApp app;
    ASSERT_TRUE(app.WaitingUntilOwn(name, 0));
    EXPECT_FALSE(OwnFromOtherThread(name, 0));
    EXPECT_TRUE(app.Release());
    EXPECT_TRUE(OwnFromOtherThread(name, 0));
}

// Names are data, never paths: whatever they hold, their lock files are made inside the runtime
// directory under encoded names.
TEST(WaitingResourceTest, NamesNeverFormAPath) {
    const std::string runtime = TAVRO::Platform::RuntimeDirectory();
    ASSERT_FALSE(runtime.empty());
    const std::string temp = TAVRO::Platform::TempDirectory();
    // The last name carries its length, 3 + 1 + 4 = 8, because building it from the literal alone
    // would stop at the embedded null character.
    const std::string names[] = {"../escape",
                                 "../../escape",
                                 "/tmp/escape",
                                 "a/b",
                                 "..",
                                 "",
                                 std::string(5000, 'n'),
                                 std::string("nul\0name", 8)};
    for (const std::string& name : names) {
        CWaitingResource resource;
        EXPECT_EQ(resource.WaitingUntilOwn(name, 0), !name.empty()) << name.size();
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp) / "escape"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp).parent_path() / "escape"));
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        const std::string file = entry.path().filename().string();
        EXPECT_EQ(file.rfind("wait-", 0), 0u) << file;
        // Allows hexadecimal digits, the letters of the prefix, h and the hyphen, which rules out
        // dots and separators.
        EXPECT_EQ(file.find_first_not_of("0123456789abcdefhitw-"), std::string::npos) << file;
        EXPECT_LT(file.size(), 200u) << file;
    }
}

// A lock file that cannot be opened (here a directory stands at its path) will not open by
// waiting: the wait fails at once instead of polling until the time-out, or for ever.
TEST(WaitingResourceTest, AnUnopenableLockFileFailsAtOnce) {
    const std::string runtime = TAVRO::Platform::RuntimeDirectory();
    ASSERT_FALSE(runtime.empty());
    auto lockFiles = [&runtime] {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
            files.insert(entry.path().string());
        }
        return files;
    };
    const std::string name = FreshName("unopenable");
    const std::set<std::string> before = lockFiles();
    {
        // The probe makes the lock file, which stays after the release. Comparing the listings
        // before and after reveals its path without repeating the encoding here.
        CWaitingResource probe;
        ASSERT_TRUE(probe.WaitingUntilOwn(name, 0));
    }
    std::vector<std::string> made;
    for (const std::string& file : lockFiles()) {
        if (before.count(file) == 0) {
            made.push_back(file);
        }
    }
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(TAVRO::Platform::DeleteFilePath(made[0]));
    ASSERT_TRUE(std::filesystem::create_directory(made[0]));

    CWaitingResource resource;
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(resource.WaitingUntilOwn(name, 5.0));
    EXPECT_FALSE(resource.Owns());
    // The limit lies well below the 5 s time-out, which tells an immediate failure from polling to
    // the end.
    EXPECT_LT(SecondsSince(start), 1.0);

    std::filesystem::remove(made[0]);
    EXPECT_TRUE(OwnFromOtherThread(name, 0)) << "the failed wait left the name claimed";
    EXPECT_TRUE(resource.WaitingUntilOwn(name, 0));
}

class WaitingResourceProcessTest : public testing::Test {
protected:
    // The build has to define this macro as the path of the helper program.
    const std::string helper_ = TAVRO_WAITING_RESOURCE_HELPER;
};

TEST_F(WaitingResourceProcessTest, AnotherProcessCannotOwnWhatThisOneHolds) {
    const std::string name = FreshName("process");
    CWaitingResource resource;
    ASSERT_TRUE(resource.WaitingUntilOwn(name, 0));
    Clock::time_point start = Clock::now();
    // Exactly 1 is expected, since the helper returns 3 for wrong arguments.
    EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0.3"}), 1);
    EXPECT_GE(SecondsSince(start), 0.29);
    ASSERT_TRUE(resource.Release());
    EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0"}), 0);
}

TEST_F(WaitingResourceProcessTest, ThisProcessWaitsUntilTheOtherGivesUp) {
    const std::string name = FreshName("process");
    const std::string marker =
        TAVRO::Platform::JoinPath(TAVRO::Platform::TempDirectory(), FreshName("marker"));
    TAVRO::Test::ChildProcess holder;
    ASSERT_TRUE(holder.Start({helper_, "hold", name, "0.5", marker}));
    Clock::time_point start = Clock::now();
    // The helper writes the marker only once it owns the name, so waiting for it keeps this
    // process from taking the name first. The limit matches the helper's own 10 s wait.
    while (!TAVRO::Platform::FileExists(marker) && SecondsSince(start) < 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(TAVRO::Platform::FileExists(marker));

    CWaitingResource resource;
    // The helper holds the name for 0.5 s after the marker appears, so a 0.1 s wait normally ends
    // well before the release.
    EXPECT_FALSE(resource.WaitingUntilOwn(name, 0.1));
    EXPECT_TRUE(resource.WaitingUntilOwn(name, 10.0));
    EXPECT_EQ(holder.Wait(), 0);
    TAVRO::Platform::DeleteFilePath(marker);
}

} // namespace
