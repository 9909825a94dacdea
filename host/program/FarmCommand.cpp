/*
 * Hands a flythrough over to Slurm without rendering anything itself. It prepares a folder beside
 * the video, writes one shell script for the tasks and one for joining, and submits them with
 * sbatch: first the job array, then the join job, which needs the array's id for its dependency.
 * The scripts and this code agree on the piece names, part-1 up to the number of tasks. Any step
 * that fails is reported and ends the command with 1.
 */
#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/program/RunArguments.h"

#include <TAVRO/PLATFORM/ChildProcess.h>
#include <TAVRO/PLATFORM/Environment.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace TAVRO::Host {
namespace {

namespace fs = std::filesystem;

// A word for a POSIX shell, as it stands whatever it holds.
std::string Quoted(const std::string& word) {
    // Inside single quotes a shell changes nothing, but a single quote cannot be written there. It
    // is therefore closed, escaped and opened again: it's becomes 'it'\''s'. An empty word becomes
    // '' and so remains a word.
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Each word brings its own leading space, so the result can be put straight after "run", and an
// empty list adds nothing.
std::string QuotedWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        line += " " + Quoted(word);
    }
    return line;
}

// The path of `program` in PATH, or "".
std::string FindInPath(const std::string& program) {
    std::string path;
    if (!Platform::GetEnvironmentValue("PATH", path)) {
        return "";
    }
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry in PATH stands for the current folder, as in a POSIX shell. The
        // error_code forms below do not throw, so an entry that cannot be read is simply no match
        // and the search goes on.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        std::error_code failure;
        if (fs::is_regular_file(candidate, failure) &&
            (fs::status(candidate, failure).permissions() & fs::perms::owner_exec) !=
                fs::perms::none) {
            return candidate.string();
        }
    }
    return "";
}

bool WriteScript(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the stream is tested, because a full disk may show only when the buffered text
    // is flushed. The script then gets its whole mode set, executable for the owner and readable
    // for the others.
    out.close();
    std::error_code failure;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
                    failure);
    if (!out || failure) {
        error = "cannot write the job script " + path.string();
        return false;
    }
    return true;
}

// Runs sbatch with `arguments` and gives the job id it printed (--parsable: "id[;cluster]").
bool Submit(const std::string& sbatch, const std::vector<std::string>& arguments,
            const fs::path& answer, std::string& id, std::string& error) {
    Platform::ChildProcessStart how;
    how.arguments = {sbatch, "--parsable"};
    how.arguments.insert(how.arguments.end(), arguments.begin(), arguments.end());
    // The output goes to the file `answer`, which is read only after Wait, when the child has
    // finished writing. The file stays in the farm's folder afterwards.
    how.outputPath = answer.string();
    Platform::ChildProcess process;
    if (!process.Start(how, error)) {
        return false;
    }
    const int status = process.Wait();
    std::ifstream in(answer);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // sbatch ends its line with a newline, which the test for digits below would refuse.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (status != 0 || text.empty() || text.find_first_not_of("0123456789;") != std::string::npos) {
        error = "sbatch refused the job (status " + std::to_string(status) + "): " + text;
        return false;
    }
    // Without a ';' find returns npos and substr keeps the whole text: "1234" stays "1234".
    id = text.substr(0, text.find(';'));
    return true;
}

} // namespace

int FarmCommand(const HostOptions& options) {
    // Looked up first, so that a machine without Slurm is refused before any folder is made or
    // emptied.
    const std::string sbatch = FindInPath("sbatch");
    if (sbatch.empty()) {
        HostComplains("farm slurm needs Slurm's sbatch on PATH (Debian: slurm-client)");
        return 1;
    }
    std::error_code failure;
    const fs::path here = fs::current_path(failure);
    // Made absolute because the scripts run later as jobs. For /out/fly.mp4 the folder is
    // /out/fly.mp4.farm and the pieces lie in its pieces/ folder.
    const fs::path video = fs::absolute(options.videoPath, failure);
    const fs::path folder = video.string() + ".farm";
    const fs::path pieces = folder / "pieces";
    // Old pieces must go: the join script takes each part file it finds, so a piece left by an
    // earlier farm would slip into the video where the new part has no frames.
    fs::remove_all(pieces, failure);
    fs::create_directories(pieces, failure);
    if (failure) {
        HostComplains("cannot make the farm's folder " + folder.string() + " (" +
                      failure.message() + ")");
        return 1;
    }
    // Each task is a run of the same options on its part; the words that are no option are
    // farm's own ("slurm").
    const std::vector<std::string> given(options.arguments.begin() + 1, options.arguments.end());
    // --tasks and --partition are unknown to run, and each task gets a --video of its own below.
    // The remaining options, such as --flythrough and --fps, reach every task unchanged.
    const std::vector<std::string> shared =
        RunWordsWithout(SplitRunArguments(given), {"--tasks", "--partition", "--video", "--jobs"});
    const std::string host = Platform::CurrentProgramPath();
    const std::string tasks = std::to_string(options.farmTasks);
    const std::string ending = video.extension().string();
    // The task number stands in double quotes between the single-quoted pieces, so the shell fills
    // it in when the task runs. With 4 tasks, task 3 gets --frame-part "3/4" and writes part-3
    // with the video's ending. Through exec the host's exit status becomes the task's, which the
    // join job depends on.
    const std::string task =
        "#!/bin/sh\n"
        "# One part of the flythrough: the run's options on frame part $SLURM_ARRAY_TASK_ID.\n"
        "exec " +
        Quoted(host) + " run" + QuotedWords(shared) + " --frame-part \"$SLURM_ARRAY_TASK_ID/" +
        tasks + "\" --video " + Quoted(pieces.string() + "/part-") + "\"$SLURM_ARRAY_TASK_ID\"" +
        Quoted(ending) + "\n";
    // Counting keeps the pieces in frame order, with part-10 after part-9, where a sorted file
    // pattern would put it after part-1. A missing piece does not trip set -e, because the test
    // stands left of &&. A failing join does, so the pieces are removed only after a successful
    // one.
    const std::string join =
        "#!/bin/sh\n"
        "# Joins the parts the tasks made, in order (a part with no frames made no piece).\n"
        "set -e\n"
        "set --\n"
        "i=1\n"
        "while [ \"$i\" -le " +
        tasks +
        " ]; do\n"
        "    piece=" +
        Quoted(pieces.string() + "/part-") + "\"$i\"" + Quoted(ending) +
        "\n"
        "    [ -f \"$piece\" ] && set -- \"$@\" \"$piece\"\n"
        "    i=$((i + 1))\n"
        "done\n" +
        Quoted(host) + " join --video " + Quoted(video.string()) +
        " \"$@\"\n"
        "rm -rf " +
        Quoted(pieces.string()) + "\n";
    std::string error;
    if (!WriteScript(folder / "task.sh", task, error) ||
        !WriteScript(folder / "join.sh", join, error)) {
        HostComplains(error);
        return 1;
    }
    // The tasks start in the folder where farm was called, so relative paths among the passed
    // options still lead to the same files.
    std::vector<std::string> common = {"--chdir=" + here.string()};
    if (!options.farmPartition.empty()) {
        common.push_back("--partition=" + options.farmPartition);
    }
    std::vector<std::string> array = common;
    // The array counts from 1 because --frame-part does. The script must be the last word: sbatch
    // would pass anything after it to the script. Slurm replaces %a with the task number, giving
    // each task its own log.
    array.insert(array.end(),
                 {"--job-name=appsys-flythrough", "--array=1-" + tasks,
                  "--output=" + (folder / "task-%a.log").string(), (folder / "task.sh").string()});
    std::string arrayId;
    if (!Submit(sbatch, array, folder / "submit-array.txt", arrayId, error)) {
        HostComplains(error);
        return 1;
    }
    std::vector<std::string> joined = common;
    // afterok lets the join start only when every task of the array succeeded. If one fails, the
    // dependency can never be met, and --kill-on-invalid-dep removes the join job instead of
    // leaving it waiting.
    joined.insert(joined.end(),
                  {"--job-name=appsys-flythrough-join", "--dependency=afterok:" + arrayId,
                   "--kill-on-invalid-dep=yes", "--output=" + (folder / "join.log").string(),
                   (folder / "join.sh").string()});
    std::string joinId;
    if (!Submit(sbatch, joined, folder / "submit-join.txt", joinId, error)) {
        // The array is already submitted and is not cancelled here, so the message gives its id
        // and the command to cancel it.
        HostComplains(error + " (the array " + arrayId + " is submitted: scancel " + arrayId +
                      " cancels it)");
        return 1;
    }
    HostSays("submitted the job array " + arrayId + " (" + tasks + " tasks) and the join job " +
             joinId);
    // The command does not wait for the jobs: its 0 means that both were accepted, not that the
    // video exists.
    HostSays("the video will appear at " + video.string() + " when job " + joinId +
             " ends; logs and scripts in " + folder.string());
    return 0;
}

} // namespace TAVRO::Host
