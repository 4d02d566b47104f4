// Stands in for the installer in the launcher's tests. It writes into the
// folder KS_FAKE_SETUP_RECORD:
//   argv    its arguments, each ended by a NUL
//   preset  a copy of the preset file, when it was given one
//   checks  "folder <mode>", "preset <mode>", "own-file-at-exit <0|1>" lines
// KS_FAKE_SETUP_SIGNAL=1 makes it release the launcher's semaphore;
// KS_FAKE_SETUP_EXIT is its exit status, or "terminate" to end by SIGTERM.
#include "platform/NamedSemaphore.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ModeOf(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "none";
    std::ostringstream octal;
    octal << std::oct << (info.st_mode & 07777);
    return octal.str();
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path record = Env("KS_FAKE_SETUP_RECORD");
    std::ofstream arguments(record / "argv", std::ios::binary);
    for (int i = 0; i < argc; ++i)
        arguments << argv[i] << '\0';
    arguments.close();
    std::ofstream checks(record / "checks");
    checks << "folder " << ModeOf(fs::path(argv[0]).parent_path()) << '\n';
    if (argc == 6) {
        fs::copy_file(argv[5], record / "preset");
        checks << "preset " << ModeOf(argv[5]) << '\n';
    }

    if (Env("KS_FAKE_SETUP_SIGNAL") == "1")
        platform::NamedSemaphore::ReleaseOnce("kitsmithy_semaphore");
    // Gives a launcher that stopped waiting at the signal time to clean up
    // too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    checks << "own-file-at-exit " << fs::exists(argv[0]) << '\n';
    checks.close();

    const std::string exit = Env("KS_FAKE_SETUP_EXIT");
    if (exit == "terminate")
        std::raise(SIGTERM);
    return std::atoi(exit.c_str());
}
