// Replacing a user's file: the new version goes in whole or not at all, keeps the old file's
// mode, writes through a symbolic link, and a second saver of the same file waits for the first.

#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/SystemError.h>

#include "platform/ChildProcess.h"
#include "support/FileModes.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Platform::CheckReplaceable;
using TAVRO::Platform::FileReplacement;
using TAVRO::Platform::FileStatus;
namespace fs = std::filesystem;

// Replaces `target` by `content` in one go; the problem, or "" on success.
std::string Replace(const std::string& target, const std::string& content, int waitMs = 0) {
    // Begin comes before NewFile, and Commit last. An early return leaves the replacement
    // uncommitted, so its destructor abandons it and the target keeps its old state.
    FileReplacement replacement(target);
    FileStatus status = replacement.Begin(waitMs);
    if (!status.ok) {
        return status.problem;
    }
    // Empty content skips WriteAt and goes straight to Commit, so the target becomes an empty
    // file.
    if (!content.empty() && !replacement.NewFile().WriteAt(0, content.data(), content.size())) {
        return "write failed";
    }
    status = replacement.Commit();
    // Success is the empty string, so callers test empty() for "saved" and search the text for the
    // cause otherwise.
    return status.ok ? "" : status.problem;
}

// With no old file the mode comes from the umask: 0666 & ~027 = 0640. The exact name list at the
// end also shows that neither a lock file nor a half-written file remains.
TEST(FileReplacement, ANewFileGetsWhatTheUmaskLeavesAndNothingElseStays) {
    ScratchDirectory dir;
    ScopedUmask mask(027);
    const std::string target = dir.File("p.tvxp");
    EXPECT_EQ(Replace(target, "new"), "");
    EXPECT_EQ(ReadWholeFileText(target), "new");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
}

TEST(FileReplacement, TheOldFilesModeIsKept) {
    ScratchDirectory dir;
    ScopedUmask mask(022);
    // Under umask 022 a fresh file would get 0644, a mode missing from this list, so a match must
    // come from the old file. The 0444 case shows that a read-only old file can still be replaced.
    for (unsigned mode : {0600u, 0640u, 0755u, 0444u}) {
        // The name holds the mode in decimal: 0600 becomes "m384". Each mode thus has its own
        // file.
        const std::string target = dir.File("m" + std::to_string(mode));
        WriteWholeFileText(target, "old");
        // chmod ignores the umask, so the old file has exactly the listed mode before the save.
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        EXPECT_EQ(Replace(target, "new"), "") << mode;
        EXPECT_EQ(ReadWholeFileText(target), "new") << mode;
        EXPECT_EQ(ModeOf(target), mode);
    }
}

TEST(FileReplacement, ASymlinkedTargetIsWrittenThroughAndTheLinkStays) {
    ScratchDirectory dir;
    fs::create_directory(dir.File("real"));
    const std::string real = dir.File("real/p.tvxp");
    WriteWholeFileText(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    // A relative link to a relative link, and a link to a file that does not exist yet.
    fs::create_symlink("real/p.tvxp", dir.File("first"));
    // Link targets are resolved from the folder of the link: "second" leads to "first", which
    // leads to real/p.tvxp. A save through "second" has to follow both steps.
    fs::create_symlink("first", dir.File("second"));
    fs::create_symlink("real/later.tvxp", dir.File("dangling"));

    EXPECT_EQ(Replace(dir.File("second"), "new"), "");
    // Putting the new file in place of a link would turn that name into a regular file and leave
    // real/p.tvxp old. Checking both links and the real file's content rules this out.
    EXPECT_TRUE(fs::is_symlink(dir.File("second")));
    EXPECT_TRUE(fs::is_symlink(dir.File("first")));
    EXPECT_EQ(ReadWholeFileText(real), "new");
    EXPECT_EQ(ModeOf(real), 0600u);

    // The link's target does not exist yet, so the save must create real/later.tvxp rather than
    // fail or replace the link.
    EXPECT_EQ(Replace(dir.File("dangling"), "made"), "");
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling")));
    EXPECT_EQ(ReadWholeFileText(dir.File("real/later.tvxp")), "made");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling", "first", "real", "second"}));
}

TEST(FileReplacement, TheNewFileIsPrivateUntilCommitAndAbandonLeavesTheOldFile) {
    ScratchDirectory dir;
    const std::string target = dir.File("p.tvxp");
    WriteWholeFileText(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    {
        FileReplacement replacement(target);
        ASSERT_TRUE(replacement.Begin(0).ok);
        EXPECT_TRUE(replacement.TargetExisted());
        const std::vector<std::string> names = dir.Names();
        // The two names are the target and the new file being written. A separate lock file would
        // be a third, so locking a target that exists must add no name to the folder.
        ASSERT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            if (name != "p.tvxp") {
                // rfind with position 0 matches at the start alone, so this is a prefix test. The
                // leading dot hides the unfinished file from plain listings, and the target's name
                // shows what it belongs to.
                EXPECT_EQ(name.rfind(".p.tvxp.", 0), 0u) << name;
                EXPECT_EQ(ModeOf(dir.File(name)), 0600u) << "owner-only while it is written";
            }
        }
        // Half-written content must not reach the target, which still reads "old" once the block
        // has ended.
        const std::string half = "half";
        ASSERT_TRUE(replacement.NewFile().WriteAt(0, half.data(), half.size()));
        // Never committed: the destructor abandons it.
    }
    EXPECT_EQ(ReadWholeFileText(target), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
}

TEST(FileReplacement, ASecondSaverOfTheSameFileWaitsOrGivesUpWithAClearMessage) {
    ScratchDirectory dir;
    const std::string target = dir.File("p.tvxp");
    WriteWholeFileText(target, "old");
    fs::create_symlink("p.tvxp", dir.File("alias"));
    FileReplacement first(target);
    ASSERT_TRUE(first.Begin(0).ok);

    // Through another name of the same file, and from another process.
    const std::string refused = Replace(dir.File("alias"), "second", 0);
    // The alias is a different path to the same file, so the lock must follow the file and not the
    // spelling of its name. With a wait of 0 the refusal comes back as text.
    EXPECT_NE(refused.find("is being saved by another program"), std::string::npos) << refused;
    // The exit code is empty() itself: 1 when the child could save, 0 when it was refused. Here 0
    // is the expected refusal.
    EXPECT_EQ(TAVRO::Test::RunInForkedChild([&] { return Replace(target, "child").empty(); }), 0);

    // A saver that may wait gets its turn once the first one is done.
    std::thread waiting([&] { EXPECT_EQ(Replace(target, "waited", 10000), ""); });
    // The pause gives the thread time to meet the held lock. If it starts later than that, the
    // final content is the same and just the waiting goes untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // first has written nothing, so its commit leaves an empty file. The text "waited" read after
    // the join can come from the second saver alone.
    ASSERT_TRUE(first.Commit().ok);
    waiting.join();
    EXPECT_EQ(ReadWholeFileText(target), "waited");

    // A file that does not exist yet is locked by its name, here and in another process.
    FileReplacement fresh(dir.File("fresh.tvxp"));
    ASSERT_TRUE(fresh.Begin(0).ok);
    EXPECT_NE(Replace(dir.File("fresh.tvxp"), "x", 0), "");
    EXPECT_EQ(
        TAVRO::Test::RunInForkedChild([&] { return Replace(dir.File("fresh.tvxp"), "c").empty(); }),
        0);
    // Abandon must release the name at once, while the object is still alive; the next save with
    // no wait depends on it.
    fresh.Abandon();
    EXPECT_EQ(Replace(dir.File("fresh.tvxp"), "x", 0), "");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"alias", "fresh.tvxp", "p.tvxp"}));
}

TEST(FileReplacement, NewFilesOfOneFolderAreSavedAtOnceHereAndByAnotherProcess) {
    ScratchDirectory dir;
    // A video and the frames beside it: one long replacement and many short ones.
    FileReplacement video(dir.File("v.mp4"));
    // video stays open until the end of the test, so the saves below run while a new name in the
    // same folder is locked. They succeed because the lock covers one name, not the folder.
    ASSERT_TRUE(video.Begin(0).ok);
    EXPECT_EQ(Replace(dir.File("frame-00000.png"), "frame"), "");
    FileReplacement other(dir.File("w.mp4"));
    EXPECT_TRUE(other.Begin(0).ok);
    // Unlike a bare empty(), this lambda maps success to 0, so the expected 0 means that the child
    // saved its file.
    EXPECT_EQ(TAVRO::Test::RunInForkedChild(
                  [&] { return Replace(dir.File("x.mp4"), "x").empty() ? 0 : 1; }),
              0);
    ASSERT_TRUE(other.Commit().ok);
    ASSERT_TRUE(video.Commit().ok);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"frame-00000.png", "v.mp4", "w.mp4", "x.mp4"}))
        << "no lock is left behind";
}

// A new file in a folder that may not be written is refused for that reason, not as a lock
// that could not be taken (the lock file of the new name cannot be made there either).
TEST(FileReplacement, ANewFileInAFolderThatMayNotBeWrittenSaysSo) {
    ScratchDirectory dir;
    const std::string folder = dir.File("closed");
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    const std::string target = folder + "/new.tvxp";
    // Run as a user without the right to write there: root may write anywhere.
    const int status = TAVRO::Test::RunInForkedChild([&] {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 2 keeps a failed switch apart from a wrong message, which gives 1. The switch
        // cannot be undone, so it happens in a child and the test process keeps its rights.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 2;
        }
        const std::string problem = Replace(target, "x");
        return problem.find("cannot write into " + folder) != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"closed"});
}

// The lock file of a new name is never a link or a pipe someone put there: the save refuses it
// and follows nothing.
TEST(FileReplacement, ALinkOrPipeAtTheLockOfANewNameIsRefusedAndNotFollowed) {
    ScratchDirectory dir;
    // The lock of a new name is a dot, the name and ".lock". This link points to a missing file,
    // so an open that followed it and created the file would leave "elsewhere" behind, which the
    // last check looks for.
    fs::create_symlink(dir.File("elsewhere"), dir.File(".linked.tvxp.lock"));
    // A plain open of a pipe for reading waits until a writer appears, so a save that did not
    // refuse the pipe could hang here.
    ASSERT_EQ(mkfifo(dir.File(".piped.tvxp.lock").c_str(), 0600), 0);
    for (const char* name : {"linked.tvxp", "piped.tvxp"}) {
        const std::string problem = Replace(dir.File(name), "x");
        EXPECT_NE(problem.find("cannot lock " + dir.File(name)), std::string::npos) << problem;
        EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    }
    EXPECT_FALSE(fs::exists(dir.File("elsewhere"))) << "the link was followed";
}

// The lock of a new name is met by a saver of another user too, whatever the holder's umask.
TEST(FileReplacement, ASaverOfAnotherUserMeetsTheLockOfANewName) {
    ScratchDirectory dir;
    ScopedUmask mask(077);
    // Others may create files in this folder, so the child's refusal must come from the lock and
    // not from missing rights.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    const std::string target = dir.File("new.tvxp");
    FileReplacement first(target);
    ASSERT_TRUE(first.Begin(0).ok);
    // A create call asking for 0444 would give 0400 under umask 077, and another user could not
    // open the lock. The full 0444 therefore has to be set regardless of the umask.
    EXPECT_EQ(ModeOf(dir.File(".new.tvxp.lock")), 0444u);
    const int status = TAVRO::Test::RunInForkedChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 2;
        }
        const std::string problem = Replace(target, "other");
        return problem.find("is being saved by another program") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    first.Abandon();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

// The first saver finds no file and locks the name; later ones find the file it made. Savers
// already waiting on the name must cross that change without two of them getting in together.
TEST(FileReplacement, SaversOfOneNewFileTakeTurnsAndEachPutsInAWholeFile) {
    ScratchDirectory dir;
    const std::string target = dir.File("new.tvxp");
    std::atomic<int> failures{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> savers;
    for (int saver = 0; saver < 4; ++saver) {
        // saver is copied because the loop variable changes while the threads run. The counters
        // are shared by reference and are atomic.
        savers.emplace_back([&, saver] {
            for (int round = 0; round < 10; ++round) {
                FileReplacement replacement(target);
                if (!replacement.Begin(20000).ok) {
                    ++failures;
                    continue;
                }
                // fetch_add returns the count before the increment: 0 when this saver is alone, 1
                // or more when another is between Begin and Commit.
                if (inside.fetch_add(1) != 0) {
                    ++overlaps;
                }
                const std::string content(1000 + saver, static_cast<char>('a' + saver));
                replacement.NewFile().WriteAt(0, content.data(), content.size());
                // Holding the lock a little longer makes an overlap more likely to show if
                // exclusion fails.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // The count drops before Commit, while the lock is still held. Dropping it
                // afterwards could count the next saver as an overlap although the turns were
                // kept.
                inside.fetch_sub(1);
                if (!replacement.Commit().ok) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& saver : savers) {
        saver.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(overlaps.load(), 0) << "two savers of the same name held it at once";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"new.tvxp"});
}

TEST(FileReplacement, ConcurrentSaversEachPutInAWholeFile) {
    ScratchDirectory dir;
    const std::string target = dir.File("p.tvxp");
    std::vector<std::string> contents;
    for (int saver = 0; saver < 4; ++saver) {
        // Each saver has its own letter and length, from 200000 'a' to 200003 'd'. A mixture of
        // two, or a longer file's tail after a shorter one, equals none of the four.
        contents.push_back(std::string(200000 + saver, static_cast<char>('a' + saver)));
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> savers;
    for (const std::string& content : contents) {
        savers.emplace_back([&, content] {
            for (int round = 0; round < 10; ++round) {
                if (!Replace(target, content, 20000).empty()) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& saver : savers) {
        saver.join();
    }
    EXPECT_EQ(failures.load(), 0);
    const std::string final = ReadWholeFileText(target);
    EXPECT_NE(std::find(contents.begin(), contents.end(), final), contents.end())
        << "the file holds one saver's whole content (" << final.size() << " bytes)";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.tvxp"});
}

TEST(FileReplacement, TargetsThatCannotBeReplacedAreNamedWithTheirCause) {
    ScratchDirectory dir;
    fs::create_directory(dir.File("folder"));
    WriteWholeFileText(dir.File("plain"), "x");
    struct Case {
        std::string target;
        const char* problem; // "" when it can be replaced
    };
    // The expected text is a fragment of the whole message. For "" the search below matches
    // anything, so those rows rest on the ok check.
    const Case cases[] = {
        {"", "no file name given"},
        {dir.File("folder"), "is a directory"},
        {dir.File("missing/p.tvxp"), "(no such file or directory)"},
        {dir.File("plain/p.tvxp"), "(not a directory)"},
        {dir.File("plain"), ""},
        {dir.File("new.tvxp"), ""},
    };
    for (const Case& c : cases) {
        // The check made beforehand and Begin must agree on both verdict and cause. Begin is never
        // committed, so the destructor ends each round and "plain" still holds "x" at the end.
        const FileStatus checked = CheckReplaceable(c.target);
        FileReplacement replacement(c.target);
        const FileStatus begun = replacement.Begin(0);
        for (const FileStatus& status : {checked, begun}) {
            EXPECT_EQ(status.ok, std::string(c.problem).empty()) << c.target;
            EXPECT_NE(status.problem.find(c.problem), std::string::npos)
                << c.target << ": " << status.problem;
        }
    }
    EXPECT_EQ(ReadWholeFileText(dir.File("plain")), "x");
}

TEST(SystemErrorText, NamesTheCausesOfFailedSaves) {
    EXPECT_EQ(TAVRO::Platform::SystemErrorText(EACCES), "permission denied");
    EXPECT_EQ(TAVRO::Platform::SystemErrorText(ENOSPC), "no space left on device");
    // Error number 0 means no error, so there is no cause to name. For EBADF just a non-empty text
    // is required, and its wording is left open.
    EXPECT_EQ(TAVRO::Platform::SystemErrorText(0), "");
    EXPECT_FALSE(TAVRO::Platform::SystemErrorText(EBADF).empty());
}

} // namespace
} // namespace TAVRO::Test
