#include "tools/ks-launch/Launch.h"

#include "platform/ChildProcess.h"
#include "platform/FileDescriptor.h"
#include "platform/NamedSemaphore.h"
#include "tools/ks-launch/EmbeddedSetup.h"
#include "platform/PrivateRunFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fcntl.h>

namespace {

// The installer logs these as the launcher's version.
constexpr const char* kMajorVersion = "1";
constexpr const char* kMinorVersion = "0";
// The installer opens the semaphore by this name and releases it once.
constexpr const char* kSemaphoreName = "kitsmithy_semaphore";
// How long to listen for the start-up signal before simply waiting for the
// installer to end: 100 ms at a time, ten minutes in all.
constexpr int kSignalPollMilliseconds = 100;
constexpr int kSignalPolls = 6000;

int Fail(const std::string& message) {
    std::cerr << "ks-launch: " << message << '\n';
    return 1;
}

bool WritePrivateFile(const std::string& path, const std::string& text, std::string& error) {
    platform::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd && platform::WriteAll(fd.get(), text) && fd.Close())
        return true;
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

// Returns once the installer has signalled that its window is about to
// appear, has ended, or the polls are used up.
void WaitForStartSignal(platform::NamedSemaphore& semaphore, platform::ChildProcess& setup) {
    for (int poll = 0; poll < kSignalPolls; ++poll)
        if (semaphore.WaitFor(kSignalPollMilliseconds) || setup.HasEnded())
            return;
}

}  // namespace

int LaunchInstaller(const std::vector<PresetLine>& preset) {
    std::error_code ec;
    const std::string installFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return Fail("cannot find the installation file: " + ec.message());
    std::string error;
    const auto range = FindEmbeddedSetup(installFile, error);
    if (!range)
        return Fail(error);
    if (range->size == 0)
        return Fail(installFile + " carries no installer program");

    // Declared before the installer's process, so that the folder with the
    // installer in it goes only after the installer has ended.
    platform::PrivateRunFolder folder(error);
    if (folder.empty())
        return Fail(error);
    const std::string setupPath = folder / "setup";
    if (!ExtractRange(installFile, *range, setupPath, 0700, error))
        return Fail(error);
    std::vector<std::string> arguments = {setupPath, installFile, kMajorVersion, kMinorVersion};
    if (!preset.empty()) {
        const std::string presetPath = folder / "preset";
        if (!WritePrivateFile(presetPath, PresetText(preset), error))
            return Fail(error);
        arguments.insert(arguments.end(), {"-", presetPath});
    }

    // The signal only tells when start-up is over; without it the installer
    // runs all the same.
    auto semaphore = platform::NamedSemaphore::Create(kSemaphoreName, error);
    if (!semaphore)
        std::cerr << "ks-launch: " << error << '\n';
    auto setup = platform::ChildProcess::Start(arguments, error);
    if (!setup)
        return Fail(error);
    if (semaphore) {
        WaitForStartSignal(*semaphore, *setup);
        // Frees the name at once, for the next installation to use.
        semaphore.reset();
    }
    return setup->Wait();
}
