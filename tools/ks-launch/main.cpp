// ks-launch: the front of every installation file. It unpacks the installer
// program carried in the file and runs it on the package behind it. Run as
// the installation file itself:
//   FILE [--ftp-host H] [--ftp-user U] [--ftp-dir D] [--http-url URL] [--local-dir DIR]
// The options preset the installer's first settings.
#include "tools/ks-launch/Launch.h"
#include "tools/ks-launch/PresetOptions.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string error;
    const auto preset = ParsePresetOptions({argv + 1, argv + argc}, error);
    if (!preset) {
        std::cerr << "ks-launch: " << error << "\n"
                  << "usage: " << argv[0]
                  << " [--ftp-host HOST] [--ftp-user USER] [--ftp-dir DIR] [--http-url URL] [--local-dir DIR]\n";
        return 2;
    }
    return LaunchInstaller(*preset);
}
