#include "app/ks-install/CommandLine.h"

#include "package/EntryNames.h"

const char* Usage() {
    return "usage: ks-install --local DIR INSTALLFILE [--url URL | --no-web-server] [--yes|--no]\n"
           "                  [--package-folder NAME] [--load-plugins]\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    bool local = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--local" && i + 2 < args.size() && !local) {
            local = true;
            line.localDir = args[++i];
            line.installFile = args[++i];
        } else if (arg == "--yes" || arg == "--no") {
            line.answerYes = arg == "--yes";
        } else if (arg == "--package-folder" && i + 1 < args.size()) {
            line.packageFolder = ValidPackageFolderName(args[++i]);
            if (!line.packageFolder) {
                error = "--package-folder \"" + args[i] + "\" is not a valid folder name (one folder, not \".\" or \"..\")";
                return std::nullopt;
            }
        } else if (arg == "--load-plugins") {
            line.loadPlugins = true;
        } else if (arg == "--url" && i + 1 < args.size()) {
            line.webAddress = args[++i];
        } else if (arg == "--no-web-server") {
            line.noWebServer = true;
        } else {
            error = "unexpected argument: " + arg;
            return std::nullopt;
        }
    }
    if (!local) {
        error = "--local DIR INSTALLFILE is required";
        return std::nullopt;
    }
    if (line.webAddress && line.noWebServer) {
        error = "--url and --no-web-server exclude each other";
        return std::nullopt;
    }
    if (line.localDir.empty() || line.installFile.empty()) {
        error = "DIR and INSTALLFILE must not be empty";
        return std::nullopt;
    }
    return line;
}
