// ks-install: installs a package from the command line, without a window.
#include "app/ks-install/CommandLine.h"
#include "app/ks-install/EarlierCommands.h"
#include "app/ks-install/InstallRun.h"

#include <iostream>

int main(int argc, char** argv) {
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "ks-install: " << error << '\n' << Usage();
        return 2;
    }
    return line->earlier ? RunEarlierCommand(*line) : RunInstallation(*line);
}
