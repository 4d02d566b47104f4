// A counting semaphore shared between processes by name: the launcher creates
// it and waits on it; the installer opens it and releases it once, when its
// window is about to appear or start-up has failed.
#pragma once

#include <memory>
#include <string>

namespace platform {

class NamedSemaphore {
public:
    // Creates the semaphore with the count 0, replacing a stale one of the same
    // name; nothing (and `error` set) on failure.
    static std::unique_ptr<NamedSemaphore> Create(const std::string& name, std::string& error);
    // Opens an existing semaphore; nothing when there is none.
    static std::unique_ptr<NamedSemaphore> Open(const std::string& name);
    // Opens the named semaphore, releases it by one and closes it; does nothing
    // when it does not exist. Never fails.
    static void ReleaseOnce(const std::string& name);

    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    void Release();
    // Waits up to `milliseconds`; true when the semaphore was taken.
    bool WaitFor(int milliseconds);
    // Current count (for tests and diagnostics).
    int Value() const;

private:
    struct Handle;
    NamedSemaphore(std::unique_ptr<Handle> handle, bool owner);
    std::unique_ptr<Handle> handle_;
    bool owner_;  // the creator removes the name when it is done
};

}  // namespace platform
