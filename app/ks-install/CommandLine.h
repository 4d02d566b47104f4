// The command line of ks-install:
//   ks-install --local DIR INSTALLFILE [--url URL | --no-web-server] [--yes|--no]
//              [--package-folder NAME] [--load-plugins]
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    std::string localDir;     // the folder that receives the package folder
    std::string installFile;  // the installation file
    bool answerYes = false;   // how questions are answered; No unless --yes
    std::optional<std::string> packageFolder;  // replaces the package's own name; may be empty
    // The package's plug-in libraries run code of their own: loaded only when asked for.
    bool loadPlugins = false;
    std::optional<std::string> webAddress;  // where the package folder appears on the web
    bool noWebServer = false;               // no web server steps at all
};

// `args` without the program name. Nothing, with `error` set, when the
// arguments do not fit.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* Usage();
