/*
 * Starts a program without a shell, keeps its process id, and makes sure the ended child is
 * collected exactly once. HasEnded polls without blocking and Wait blocks. Both store the result
 * in exitStatus_, so later calls return the stored status and do not call waitpid again. The
 * destructor waits for any child still held. Detach and moving out set pid_ to -1, so only one
 * place ever collects a given child.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

// For example, a child killed by SIGKILL (signal 9) reports 137, and one that called exit(3)
// reports 3.
int ShellStyleStatus(int status) {
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// waitpid with `options`; the child's status once it has ended.
std::optional<int> Collect(pid_t pid, int options) {
    int status = 0;
    pid_t result;
    // Repeats only when a signal cuts the wait short.
    do
        result = waitpid(pid, &status, options);
    while (result < 0 && errno == EINTR);
    // The child was collected, and its status is now gone from the kernel.
    if (result == pid)
        return ShellStyleStatus(status);
    // The -1 is stored by the caller like any status, so this pid is never waited on again.
    if (result < 0)  // collected elsewhere: it has ended, its status is lost
        return -1;
    // Only reached with WNOHANG, when the child is still running.
    return std::nullopt;
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& arguments, std::string& error,
                                                const std::string& errorOutputFile) {
    if (arguments.empty()) {
        error = "no program to start";
        return std::nullopt;
    }
    // argv points into the strings in `arguments`, so it is only valid while that vector is alive,
    // which covers the spawn call.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorOutputFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorOutputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, so the text below is built
    // from `result`.
    const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return std::nullopt;
    }
    return ChildProcess(pid);
}

// The moved-from object is left with pid -1, so its destructor does not wait.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), exitStatus_(other.exitStatus_) {}

ChildProcess::~ChildProcess() {
    // pid_ is -1 after a move or Detach, and then nothing is waited for.
    if (pid_ > 0)
        Wait();
}

bool ChildProcess::HasEnded() {
    // A stored status means the child was already collected, and its pid may belong to another
    // process by now.
    if (!exitStatus_)
        exitStatus_ = Collect(pid_, WNOHANG);
    return exitStatus_.has_value();
}

int ChildProcess::Wait() {
    if (!exitStatus_)
        exitStatus_ = Collect(pid_, 0);
    return *exitStatus_;
}

void ChildProcess::Detach() {
    if (exitStatus_)
        return;
    // pid_ becomes -1 before the thread starts, so this object's destructor will not wait as well.
    const pid_t pid = std::exchange(pid_, -1);
    try {
        std::thread([pid] { Collect(pid, 0); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: collect it here rather than leave a zombie.
        Collect(pid, 0);
    }
}

}  // namespace platform
