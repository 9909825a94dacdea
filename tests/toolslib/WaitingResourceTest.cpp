/*
 * Checks that a named resource has at most one owner at a time, among threads, among processes and
 * across a fork, and that its lock file lives only as long as the ownership. Most tests take a
 * fresh name, hold it in one object and try it from elsewhere, through a second thread or the
 * helper program, whose exit code carries the result. A wait takes seconds: zero tries once, a
 * negative number waits without limit, and an empty name stands for the object's default name.
 * Elapsed time is checked as well, to tell a real wait from an immediate failure.
 */
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CWaitingResource.h>
#include <TAVRO/TOOLS/CWaitingResourceApp.h>

#include "platform/ChildProcess.h"
#include "platform/ScopedEnvironment.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Tools::CWaitingResource;
using TAVRO::Tools::CWaitingResourceApp;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time cannot upset the limits checked
// with it.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A name no other test uses.
std::string FreshName(const std::string& what) {
    return what + "-" + TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
}

// Tries to own `name` from another thread; true when it got it within `timeout` seconds.
bool OwnFromOtherThread(const std::string& name, double timeout, double* waited = nullptr) {
    // A plain bool is enough, because it is read only after join(). The second thread is
    // essential: a thread that asks for a name it holds itself is refused at once and would never
    // wait.
    bool owned = false;
    std::thread other([&] {
        // Local to the thread's function, so a name that was obtained is given up again before
        // join() returns and the caller finds it free.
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
    // The empty name selects the default name given to the constructor, and a time-out of 0 makes
    // a single attempt.
    ASSERT_TRUE(owner.WaitingUntilOwn("", 0));
    EXPECT_TRUE(owner.Owns());
    EXPECT_EQ(owner.OwnedName(), name);

    double waited = 0;
    EXPECT_FALSE(OwnFromOtherThread(name, 0.3, &waited));
    // The lower limit leaves 10 ms for timer inaccuracy; the upper one is wide so that a busy
    // machine does not fail the test.
    EXPECT_GE(waited, 0.29);
    EXPECT_LT(waited, 3.0);

    // Atomic, unlike in OwnFromOtherThread, because it is read while the waiter may still be
    // running.
    std::atomic<bool> owned{false};
    std::thread waiter([&] {
        CWaitingResource resource;
        owned = resource.WaitingUntilOwn(name, -1.0);
    });
    // Gives the waiter time to start and block. If it starts later the check below still holds, so
    // a slow machine cannot cause a false failure.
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
                // A failed wait is not reported here but leaves the final count of entries below
                // 400.
                if (!resource.WaitingUntilOwn(name, -1.0)) {
                    continue;
                }
                // exchange() returns the previous value, so true means that another thread is
                // between its entry and its exit.
                if (inside.exchange(true)) {
                    ++overlaps;
                }
                // Invites a switch to another thread while the flag is set, which makes an overlap
                // more likely to show.
                std::this_thread::yield();
                // Must come before the end of the iteration, where the destructor gives the name
                // up; cleared later, the flag would make the next rightful owner count as an
                // overlap.
                inside = false;
                ++entries;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(overlaps, 0);
    // 4 threads times 100 rounds.
    EXPECT_EQ(entries, 400);
}

TEST(WaitingResourceTest, WaitForANameTheCallingThreadHoldsFailsAtOnce) {
    const std::string name = FreshName("self");
    CWaitingResource first;
    ASSERT_TRUE(first.WaitingUntilOwn(name, -1.0));
    CWaitingResourceApp second;
    Clock::time_point start = Clock::now();
    // An unlimited wait here could never end, since the only thread able to release the name would
    // be the one waiting. The refusal goes by thread and name, not by object or class.
    EXPECT_FALSE(second.WaitingUntilOwn(name, -1.0));
    EXPECT_FALSE(second.Owns());
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_TRUE(first.WaitingUntilOwn(name, -1.0)); // owning it already
}

TEST(WaitingResourceTest, ZeroAndNotANumberTryOnce) {
    const std::string name = FreshName("once");
    CWaitingResource owner;
    ASSERT_TRUE(owner.WaitingUntilOwn(name, 0));
    // Comparisons with NaN are false, so a plain test for elapsed time could wait for ever on it;
    // it has to act like 0.
    for (double timeout : {0.0, std::nan("")}) {
        // Starts far above the limit, so the check below fails if the helper never stores a time.
        double waited = 1e9;
        EXPECT_FALSE(OwnFromOtherThread(name, timeout, &waited));
        EXPECT_LT(waited, 1.0);
    }
}

TEST(WaitingResourceTest, ReleaseAndDestructionLetTheNextOwnerIn) {
    const std::string name = FreshName("release");
    CWaitingResource resource;
    // Release() reports whether something was given up, so it is false before the first ownership
    // and on a second call.
    EXPECT_FALSE(resource.Release());
    ASSERT_TRUE(resource.WaitingUntilOwn(name, 0));
    EXPECT_TRUE(resource.Release());
    EXPECT_FALSE(resource.Release());
    EXPECT_TRUE(OwnFromOtherThread(name, 0));

    {
        // No Release() call follows: the end of the block destroys the object, and that alone must
        // free the name.
        auto app = std::make_unique<CWaitingResourceApp>(name);
        ASSERT_TRUE(app->WaitingUntilOwn("", 0));
        EXPECT_FALSE(OwnFromOtherThread(name, 0));
    }
    EXPECT_TRUE(OwnFromOtherThread(name, 0));
}

TEST(WaitingResourceTest, DefaultNameAndSwitchingNames) {
    const std::string a = FreshName("a"), b = FreshName("b");
    CWaitingResource none;
    // With neither an argument nor a default there is nothing to wait for, so even an unlimited
    // wait has to return false.
    EXPECT_FALSE(none.WaitingUntilOwn("", -1.0));

    CWaitingResource resource(a);
    EXPECT_EQ(resource.DefaultName(), a);
    ASSERT_TRUE(resource.WaitingUntilOwn("", 0));
    EXPECT_EQ(resource.OwnedName(), a);
    ASSERT_TRUE(resource.WaitingUntilOwn(b, 0)); // gives a up first
    EXPECT_EQ(resource.OwnedName(), b);
    // An object owns one name at a time: after the switch the old name is free for others and the
    // new one is taken.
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
    // The last entry passes its length of 8, as the constructor would otherwise stop at the zero
    // byte and test just "nul".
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
        // Of these names only the empty one may be refused; the very long one and the one with a
        // zero byte must work.
        EXPECT_EQ(resource.WaitingUntilOwn(name, 0), !name.empty()) << name.size();
    }
    // The two places a name with leading dots would reach if it were appended to a runtime
    // directory lying directly in the temporary one.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp) / "escape"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp).parent_path() / "escape"));
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        const std::string file = entry.path().filename().string();
        EXPECT_EQ(file.rfind("wait-", 0), 0u) << file;
        // The permitted characters are the hexadecimal digits and the letters and dash of the
        // "wait-" prefix.
        EXPECT_EQ(file.find_first_not_of("0123456789abcdefhitw-"), std::string::npos) << file;
        // Two digits per byte would turn the 5000-byte name into 10000 characters, far more than
        // file systems commonly accept, so long names need a shorter form.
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
    // Taken before the name is first owned, so that the difference afterwards is that name's lock
    // file and the test need not know how file names are formed.
    const std::set<std::string> before = lockFiles();
    std::vector<std::string> made;
    {
        // Owning the name makes its lock file appear. The block then ends the ownership and
        // removes the file, which frees the path for the directory.
        CWaitingResource probe;
        ASSERT_TRUE(probe.WaitingUntilOwn(name, 0));
        for (const std::string& file : lockFiles()) {
            if (before.count(file) == 0) {
                made.push_back(file);
            }
        }
    }
    ASSERT_EQ(made.size(), 1u);
    ASSERT_FALSE(TAVRO::Platform::FileExists(made[0]));
    ASSERT_TRUE(std::filesystem::create_directory(made[0]));

    CWaitingResource resource;
    Clock::time_point start = Clock::now();
    // The limit of 5 seconds against less than 1 second elapsed shows that the failure did not
    // come from running out of time.
    EXPECT_FALSE(resource.WaitingUntilOwn(name, 5.0));
    EXPECT_FALSE(resource.Owns());
    EXPECT_LT(SecondsSince(start), 1.0);

    std::filesystem::remove(made[0]);
    // Tried from another thread first, then with the very object that failed, which must remain
    // usable.
    EXPECT_TRUE(OwnFromOtherThread(name, 0)) << "the failed wait left the name claimed";
    EXPECT_TRUE(resource.WaitingUntilOwn(name, 0));
}

// The lock files of this test's names in the runtime directory.
std::set<std::string> LockFilesOf(const std::vector<std::string>& names) {
    // Spells each byte as two hexadecimal digits, so "go" becomes "wait-676f". This repeats the
    // library's encoding for short names; if the two drift apart nothing is found, and checks for
    // an empty result pass without meaning.
    std::set<std::string> spelled;
    for (const std::string& name : names) {
        std::string file = "wait-";
        // Unsigned, because a negative char would index outside the digit table.
        for (unsigned char c : name) {
            static const char kDigits[] = "0123456789abcdef";
            file += kDigits[c >> 4];
            file += kDigits[c & 0xF];
        }
        spelled.insert(file);
    }
    std::set<std::string> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(TAVRO::Platform::RuntimeDirectory())) {
        if (spelled.count(entry.path().filename().string()) != 0) {
            found.insert(entry.path().filename().string());
        }
    }
    return found;
}

TEST(WaitingResourceTest, LockFilesAreGoneOnceGivenUp) {
    const std::vector<std::string> names{FreshName("gone-a"), FreshName("gone-b")};
    {
        CWaitingResource a;
        CWaitingResourceApp b;
        ASSERT_TRUE(a.WaitingUntilOwn(names[0], 0));
        ASSERT_TRUE(b.WaitingUntilOwn(names[1], 0));
        // Also proves that LockFilesOf spells the names as the library does, which gives the later
        // checks for no files their value.
        EXPECT_EQ(LockFilesOf(names).size(), 2u);
        EXPECT_FALSE(OwnFromOtherThread(names[0], 0.05));
        EXPECT_TRUE(a.Release());
        EXPECT_EQ(LockFilesOf(names).size(), 1u);
    } // b gives its name up as it is destroyed
    EXPECT_TRUE(LockFilesOf(names).empty());

    // Waiters in other threads, taking the name in turn.
    std::vector<std::thread> threads;
    // 100 handovers of one name, each by a destructor; whichever thread comes last must leave no
    // file behind.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                CWaitingResource resource;
                EXPECT_TRUE(resource.WaitingUntilOwn(names[0], -1.0));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_TRUE(LockFilesOf(names).empty());
}

class WaitingResourceProcessTest : public testing::Test {
protected:
    // The path of the helper program, supplied by the build as a macro.
    const std::string helper_ = TAVRO_WAITING_RESOURCE_HELPER;
};

TEST_F(WaitingResourceProcessTest, AnotherProcessCannotOwnWhatThisOneHolds) {
    const std::string name = FreshName("process");
    CWaitingResource resource;
    ASSERT_TRUE(resource.WaitingUntilOwn(name, 0));
    Clock::time_point start = Clock::now();
    EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0.3"}), 1);
    // Shows that the helper waited out its 0.3 seconds and was not turned away at once.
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
    // The helper creates the marker only once it owns the name, so its appearance starts the real
    // test. The 10 seconds match the helper's own longest wait.
    while (!TAVRO::Platform::FileExists(marker) && SecondsSince(start) < 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(TAVRO::Platform::FileExists(marker));

    CWaitingResource resource;
    // Falls within the 0.5 seconds for which the helper holds the name, so this wait must run out
    // and the next one succeed.
    EXPECT_FALSE(resource.WaitingUntilOwn(name, 0.1));
    EXPECT_TRUE(resource.WaitingUntilOwn(name, 10.0));
    EXPECT_EQ(holder.Wait(), 0);
    TAVRO::Platform::DeleteFilePath(marker);
}

// Lock files are removed while held and re-made by the next owner; owners in several processes
// that wait on a removed file must not count it as theirs.
TEST_F(WaitingResourceProcessTest, NeverTwoOwnersAcrossProcessesWhileLockFilesComeAndGo) {
    const std::string name = FreshName("churn");
    // All children share this path. Each creates it exclusively while owning the name, so a second
    // owner inside finds it there and exits with 4.
    const std::string marker =
        TAVRO::Platform::JoinPath(TAVRO::Platform::TempDirectory(), FreshName("inside"));
    std::vector<std::unique_ptr<TAVRO::Test::ChildProcess>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(std::make_unique<TAVRO::Test::ChildProcess>());
        // 4 processes with 150 rounds each make 600 ownerships, with the lock file removed and
        // made again in between.
        ASSERT_TRUE(children.back()->Start({helper_, "churn", name, "150", marker}));
    }
    for (auto& child : children) {
        EXPECT_EQ(child->Wait(), 0) << "2: a wait failed, 4: two owners at once";
    }
    EXPECT_TRUE(LockFilesOf({name}).empty());
}

// The lock-file directory is the user's, not the environment's: a process with another
// temporary or runtime directory still meets this one's names.
TEST_F(WaitingResourceProcessTest, ProcessesWithOtherTemporaryDirectoriesStillExclude) {
    const std::string name = FreshName("environment");
    CWaitingResource resource;
    ASSERT_TRUE(resource.WaitingUntilOwn(name, 0));
    TAVRO::Test::ScratchDirectory elsewhere;
    {
        // Set after this process took the name, so only the helper programs started in this block
        // look up their directories under the changed values.
        TAVRO::Test::ScopedEnvironment env;
        env.Set("TMPDIR", elsewhere.Path());
        env.Set("XDG_RUNTIME_DIR", elsewhere.Path());
        EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0"}), 1);
        env.Unset("XDG_RUNTIME_DIR");
        EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0"}), 1);
    }
    ASSERT_TRUE(resource.Release());
    TAVRO::Test::ScopedEnvironment env;
    env.Set("TMPDIR", elsewhere.Path());
    // The counterpart of the two refusals: with the same foreign directory the helper succeeds
    // once the name is free, so the refusals came from the ownership.
    EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0"}), 0);
}

// Reads one byte from `fd`; false at its end.
bool Await(int fd) {
    char byte = 0;
    ssize_t r;
    // A signal can interrupt the read before any byte arrives; that is no end of the pipe, so it
    // is tried again.
    do {
        r = read(fd, &byte, 1);
    } while (r < 0 && errno == EINTR);
    return r == 1;
}

void Signal(int fd) {
    const char byte = 1;
    ASSERT_EQ(write(fd, &byte, 1), 1);
}

// A child forked while this process holds a name holds nothing of it: neither through the
// descriptor of the lock file nor through the objects it inherited. Once the parent gives the
// name up, it takes it again at once, though the child lives on.
TEST_F(WaitingResourceProcessTest, AForkedChildHoldsNothingOfItsParent) {
    const std::string name = FreshName("fork");
    CWaitingResource held;
    ASSERT_TRUE(held.WaitingUntilOwn(name, 0));
    // One pipe for each direction, so that parent and child can take turns at fixed points instead
    // of sleeping.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // Each side closes the ends it does not use. A read then ends if the other process dies,
        // where a writing end kept open here would block it for ever.
        close(toChild[1]);
        close(toParent[0]);
        // Exit code bits: 1 the inherited object still owns, 2 a new object got the parent's
        // name, 4 releasing the inherited object counted as giving something up.
        int verdict = 0;
        if (held.Owns()) {
            verdict |= 1;
        }
        CWaitingResource fresh;
        if (fresh.WaitingUntilOwn(name, 0)) {
            verdict |= 2;
        }
        Signal(toParent[1]);
        Await(toChild[0]); // lives on until the parent has taken the name again
        if (held.Release()) {
            verdict |= 4;
        }
        // Leaves without running destructors or the test framework's exit code, which belong to
        // the parent.
        _exit(verdict);
    }
    ASSERT_GT(pid, 0);
    close(toChild[0]);
    close(toParent[1]);
    // From here on the child has made its attempt on the name and sits waiting in Await.
    ASSERT_TRUE(Await(toParent[0]));
    EXPECT_TRUE(held.Owns());
    EXPECT_EQ(TAVRO::Test::RunProgram({helper_, "try", name, "0"}), 1)
        << "the child's release let another process in";
    ASSERT_TRUE(held.Release());

    CWaitingResource again;
    const Clock::time_point start = Clock::now();
    // The child is still alive with its inherited copies, so a lock kept through them would make
    // this wait run out.
    EXPECT_TRUE(again.WaitingUntilOwn(name, 2.0)) << "the child kept the lock file locked";
    EXPECT_LT(SecondsSince(start), 1.0);
    // Sent only after the name was taken again; the child may now try its release and exit.
    Signal(toChild[1]);
    close(toChild[1]);
    close(toParent[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 0 means that none of the three bits was set; 5, for example, would be 1 and 4 together.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace TAVRO::Test
