// appsys-host: the reference host of the application system. See README.md ("Running plug-ins
// with appsys-host") for the command line.

#include "host/program/CommandLine.h"
#include "host/program/Commands.h"

#include <TAVRO/PLATFORM/TerminationCleanup.h>

int main(int argc, char** argv) {
    // A run ended by a signal leaves no half-written video, frame or project file, and no child
    // host running.
    TAVRO::Platform::CleanUpOnTerminationSignals();
    TAVRO::Host::HostOptions options;
    int exitCode = 0;
    if (!TAVRO::Host::ParseCommandLine(argc, argv, options, exitCode)) {
        return exitCode;
    }
    switch (options.command) {
    case TAVRO::Host::HostOptions::Command::Plugins:
        return TAVRO::Host::PluginsCommand(options);
    case TAVRO::Host::HostOptions::Command::Stories:
        return TAVRO::Host::StoriesCommand(options);
    case TAVRO::Host::HostOptions::Command::Farm:
        return TAVRO::Host::FarmCommand(options);
    case TAVRO::Host::HostOptions::Command::Join:
        return TAVRO::Host::JoinCommand(options);
    case TAVRO::Host::HostOptions::Command::View:
    case TAVRO::Host::HostOptions::Command::Run:
    default:
        return TAVRO::Host::RunCommand(options);
    }
}
