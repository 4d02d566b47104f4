// ks-pack: builds installation files from a manifest, and shows what one holds.
//   ks-pack MANIFEST.json -o FILE [--launcher EXE] [--setup EXE]
//   ks-pack --inspect FILE
#include "tools/ks-pack/Inspect.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: ks-pack MANIFEST.json -o FILE [--launcher EXE] [--setup EXE]\n"
                 "       ks-pack --inspect FILE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    if (args.size() == 2 && args[0] == "--inspect") {
        if (!InspectInstallFile(args[1], std::cout, error)) {
            std::cerr << "ks-pack: " << error << '\n';
            return 1;
        }
        return 0;
    }

    PackOptions options;
    // The launcher, the installer and the server scripts are built next to
    // the packager. Without an installer there, the file carries none (a
    // named one must exist); without the scripts, only those the manifest
    // names.
    const std::filesystem::path toolFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    options.launcherPath = (toolFolder / "ks-launch").string();
    std::error_code ec;
    if (std::filesystem::is_regular_file(toolFolder / "setup", ec))
        options.setupPath = (toolFolder / "setup").string();
    if (std::filesystem::is_directory(toolFolder / "server-scripts", ec))
        options.serverScriptsFolder = (toolFolder / "server-scripts").string();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            options.outputPath = args[++i];
        else if (args[i] == "--launcher" && i + 1 < args.size())
            options.launcherPath = args[++i];
        else if (args[i] == "--setup" && i + 1 < args.size())
            options.setupPath = args[++i];
        else if (options.manifestPath.empty() && args[i].rfind("-", 0) != 0)
            options.manifestPath = args[i];
        else
            return Usage();
    }
    if (options.manifestPath.empty() || options.outputPath.empty())
        return Usage();
    if (!PackInstallFile(options, error)) {
        std::cerr << "ks-pack: " << error << '\n';
        return 1;
    }
    return 0;
}
