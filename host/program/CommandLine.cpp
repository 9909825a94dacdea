/*
 * Declares the two subcommands and their options with CLI11, parses the arguments and then checks
 * what the parser cannot. Option values land directly in the caller's options while parsing; the
 * project id goes through a local string first, because it must be converted to a GUID. Each
 * refusal sets the exit code and returns false, and the options may be partly filled by then.
 */
#include "host/program/CommandLine.h"

#include <TAVRO/PLATFORM/Files.h>

#include <CLI/CLI.hpp>

#include <cstdio>

namespace TAVRO::Host {
namespace {

// The checks use the platform layer, so that the host and the library agree on what exists.
const CLI::Validator kDirectory(
    [](std::string& path) {
        // CLI11 takes an empty string as acceptance and any other text as the error message to
        // show.
        return Platform::IsDirectory(path) ? std::string() : "no such directory: " + path;
    },
    "");

const CLI::Validator kExistingFile(
    [](std::string& path) {
        return Platform::IsRegularFile(path) ? std::string() : "no such file: " + path;
    },
    "");

// Both subcommands bind to the same two option fields. They cannot overwrite each other, because a
// command line names exactly one subcommand.
void AddPluginOptions(CLI::App& command, HostOptions& options) {
    command
        .add_option("-p,--plugins", options.pluginDirectory,
                    "program plug-in directory: holds TAVRO.APP and the modules it names")
        ->required()
        ->type_name("DIR")
        ->check(kDirectory);
    command
        .add_option("-c,--config", options.configDirectory,
                    "configuration directory, set as \"ConfigDir\" for the run: application "
                    "plug-ins are listed in its TAVRO.APP and live in its plugin/ folder")
        ->type_name("DIR")
        ->check(kDirectory);
}

} // namespace

bool ParseCommandLine(int argc, char** argv, HostOptions& options, int& exitCode) {
    CLI::App app{"appsys-host: the reference host of the Tavro application system. It runs "
                 "plug-ins on a real OGRE scene and saves and loads their project."};
    // Exactly one subcommand must be given; the choice between the two commands after parsing
    // relies on this.
    app.require_subcommand(1);

    CLI::App* run = app.add_subcommand(
        "run", "load the plug-ins, optionally load a project file, let the plug-ins work, "
               "optionally save the project");
    AddPluginOptions(*run, options);
    run->add_option("-l,--load", options.loadPath, "project file to load before the plug-ins work")
        ->type_name("FILE")
        ->check(kExistingFile);
    run->add_option("-s,--save", options.savePath,
                    "project file to save afterwards (replaced only when the save succeeds)")
        ->type_name("FILE");
    run->add_flag("--multi", options.multiProject,
                  "multi-project mode: the project is one member project (needs --load)");
    // The parser keeps a reference to this string and fills it during parse, so it must live until
    // then.
    std::string projectId;
    run->add_option("--project-id", projectId,
                    "id of the project, in the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} "
                    "(default: the loaded file's, or a new one)")
        ->type_name("ID");

    CLI::App* plugins = app.add_subcommand(
        "plugins", "list every listed plug-in and whether it loaded, or why not");
    AddPluginOptions(*plugins, options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a help request through an exception too. Its exit() prints the help or the
        // error and returns 0 for help; its various nonzero codes are all folded into 2.
        exitCode = app.exit(e);
        if (exitCode != 0) {
            exitCode = 2;
        }
        return false;
    }

    // One of the two subcommands was certainly parsed, so if it was not "plugins" it was "run".
    options.command = plugins->parsed() ? HostOptions::Command::Plugins : HostOptions::Command::Run;
    if (!projectId.empty()) {
        if (!Platform::GuidFromString(projectId, options.projectId)) {
            std::fprintf(stderr, "--project-id: not a GUID in registry form: %s\n",
                         projectId.c_str());
            exitCode = 2;
            return false;
        }
        // Tells a given id apart from the default null GUID, so that later code knows whether to
        // choose one itself.
        options.hasProjectId = true;
    }
    // Checked only after parsing, since the two options may come in either order. The "plugins"
    // command never fails here, because it has no --multi.
    if (options.multiProject && options.loadPath.empty()) {
        std::fprintf(stderr, "--multi needs --load: in multi-project mode the host works on the "
                             "member project of a loaded file\n");
        exitCode = 2;
        return false;
    }
    return true;
}

} // namespace TAVRO::Host
