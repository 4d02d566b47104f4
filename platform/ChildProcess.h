// A started program, owned until it has ended: whoever holds it either waits
// for it or detaches it to a reaper, so no ended child stays a zombie.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

class ChildProcess {
public:
    // Starts arguments[0] (looked up in PATH when it has no slash) with these
    // arguments and this process's environment, without any shell. When
    // `errorOutputFile` is given, the child's standard error goes to that
    // file (created or replaced, mode 0600).
    static std::optional<ChildProcess> Start(const std::vector<std::string>& arguments, std::string& error,
                                             const std::string& errorOutputFile = "");

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Waits for a child that is still owned.
    ~ChildProcess();

    // Checks without blocking; true once the child has ended.
    bool HasEnded();
    // Waits for the end. The exit status, or 128 + the signal number when a
    // signal ended the child (as shells report it); -1 when the status was
    // collected by someone else.
    int Wait();
    // Lets the child run on; a background thread collects it when it ends.
    void Detach();

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    std::optional<int> exitStatus_;
};

}  // namespace platform
