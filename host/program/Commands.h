#pragma once

#include "host/program/HostOptions.h"

namespace TAVRO::Host {

// `appsys-host run`: loads the plug-ins, loads the project file (--load), sends APPHOST_RUN to
// every program plug-in, saves the project (--save) and unloads the plug-ins, reporting each step
// on standard output. Returns the exit status: 0 when every step succeeded, every listed plug-in
// loaded and no plug-in left a problem in the error object; 1 otherwise.
int RunCommand(const HostOptions& options);

// `appsys-host plugins`: loads both plug-in lists and prints every listed plug-in with whether it
// loaded or why not, then unloads them. 0 when every listed plug-in loaded, 1 otherwise.
int PluginsCommand(const HostOptions& options);

// `appsys-host stories`: loads the project file (--load) into a host without a scene and lists
// its stories: id, name, and the camera path's duration and points. 0 when the file loaded, 1
// otherwise.
int StoriesCommand(const HostOptions& options);

// `appsys-host farm slurm`: writes the job scripts of a flythrough beside its --video (in
// VIDEO.farm/) and submits them: a job array whose tasks each run the run options on one part
// of the frames, and a job that joins their pieces into the video once every task succeeded.
// Prints the job ids and where the video will appear. 0 when both were submitted.
int FarmCommand(const HostOptions& options);

// `appsys-host join`: joins video pieces into one video. 0 when the video was written.
int JoinCommand(const HostOptions& options);

} // namespace TAVRO::Host
