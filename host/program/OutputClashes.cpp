/*
 * Lists the files a run reads and writes, and reports the first output that would land on another
 * listed file. RunFilesOf builds the list from the options, AddPluginFiles extends it with the
 * modules the loader reported, and CheckNoOutputClash compares the entries by file identity rather
 * than by path text. Plug-in files are covered only if they are added before the check.
 */
#include "host/program/OutputClashes.h"

#include "host/picture/FrameFolder.h"

#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/FileIdentity.h>
#include <TAVRO/PLATFORM/Files.h>

namespace TAVRO::Host {
namespace {

std::string Named(const RunFile& file) {
    return file.option + " " + file.path;
}

} // namespace

std::vector<RunFile> RunFilesOf(const HostOptions& options) {
    std::vector<RunFile> files;
    auto add = [&](RunFile::Kind kind, const char* option, const std::string& path) {
        if (!path.empty()) {
            files.push_back(RunFile{kind, option, path, ""});
        }
    };
    add(RunFile::Kind::Input, "--load", options.loadPath);
    if (!options.pluginDirectory.empty()) {
        add(RunFile::Kind::Input, "the program plug-in list",
            Platform::JoinPath(options.pluginDirectory, "TAVRO.APP"));
    }
    std::string config = options.configDirectory;
    // The option wins over the environment, the same choice StartHostSession makes.
    if (config.empty()) {
        Platform::GetEnvironmentValue("ConfigDir", config);
    }
    if (!config.empty()) {
        add(RunFile::Kind::Input, "the application plug-in list",
            Platform::JoinPath(config, "TAVRO.APP"));
    }
    add(RunFile::Kind::Output, "--picture", options.picturePath);
    if (options.hasFlythroughStory && !options.framesDirectory.empty()) {
        add(RunFile::Kind::FramesFolder, "--frames", options.framesDirectory);
    }
    add(RunFile::Kind::Output, "--video", options.videoPath);
    add(RunFile::Kind::Output, "--save", options.savePath);
    if (!options.savePath.empty()) {
        // The path is not empty, so add has just appended the --save entry and back() is that one.
        // This lets a run save over the project it loaded.
        files.back().mayBe = "--load";
    }
    return files;
}

void AddPluginFiles(const std::vector<Platform::PluginReport>& lines, std::vector<RunFile>& files) {
    for (const Platform::PluginReport& line : lines) {
        if (!line.path.empty()) {
            files.push_back(RunFile{RunFile::Kind::Input, "the plug-in", line.path, ""});
        }
    }
}

bool CheckNoOutputClash(const std::vector<RunFile>& files, std::string& clash) {
    // Runs parallel to files: entry i is the identity of files[i].
    std::vector<Platform::FileIdentity> identities;
    for (const RunFile& file : files) {
        identities.push_back(Platform::IdentityOf(file.path));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Inputs may coincide with each other; they still take part as the j side of an output.
        if (files[i].kind == RunFile::Kind::Input) {
            continue;
        }
        for (std::size_t j = 0; j < files.size(); ++j) {
            // With --load and --save on one file, i at --save skips j at --load, but a --picture
            // on that file still clashes.
            if (j == i || (!files[i].mayBe.empty() && files[i].mayBe == files[j].option)) {
                continue;
            }
            if (Platform::SameFile(identities[i], identities[j])) {
                clash = Named(files[i]) + " is the same file as " + Named(files[j]);
                return false;
            }
            // A frames folder also clashes with a listed file inside it, but only under a name
            // FrameFolder claims, so a project file with another name may stay there.
            if (files[i].kind == RunFile::Kind::FramesFolder &&
                Platform::LiesIn(identities[j], identities[i]) &&
                FrameFolder::IsOwnName(identities[j].name)) {
                clash = Named(files[j]) + " lies in the frames folder " + Named(files[i]) +
                        " under a name the flythrough writes";
                return false;
            }
        }
    }
    return true;
}

} // namespace TAVRO::Host
