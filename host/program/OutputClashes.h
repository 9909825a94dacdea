#pragma once

#include "host/program/HostOptions.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <string>
#include <vector>

namespace TAVRO::Host {

// A file a run reads or writes, by the option that names it.
struct RunFile {
    enum class Kind {
        Input,        // read: the loaded project, a plug-in list
        Output,       // written, replacing what is there
        FramesFolder, // a folder whose frame and contact-sheet names are written and replaced
    };
    Kind kind = Kind::Input;
    std::string option; // "--load", "--picture", ...
    std::string path;
    // The option of the one input this output may be (a project saved back where it was loaded
    // from), or "".
    std::string mayBe;
};

// The files of the run `options` asks for: the project loaded and the plug-in lists it reads,
// the picture, the frames folder, the video and the project saved.
std::vector<RunFile> RunFilesOf(const HostOptions& options);

// Adds the module or script file of each listed line of a plug-in list (its report's path) to
// `files` as an input: known only once the lists were read.
void AddPluginFiles(const std::vector<Platform::PluginReport>& lines, std::vector<RunFile>& files);

// Whether an output would destroy an input or another output: two of `files` of which one is
// written and both name the same file (compared by identity, see Platform::IdentityOf), or a
// file that lies in a frames folder under a name the flythrough writes (or removes as an earlier
// frame), or a frames folder that is another file of the run. Saving to the loaded project is
// no clash. False with the clash in words in
// `clash` ("--picture q.tvxp is the same file as --load q.tvxp").
bool CheckNoOutputClash(const std::vector<RunFile>& files, std::string& clash);

} // namespace TAVRO::Host
