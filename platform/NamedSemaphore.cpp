/*
 * The creator unlinks any old name, makes a fresh semaphore with count 0, and becomes its owner.
 * Other processes use Open to attach to an existing one without creating it. Handle keeps the
 * sem_t pointer and the full name. The destructor always closes the semaphore, and only the owner
 * removes the name. Release adds one to the count, and WaitFor takes one or gives up at a deadline
 * on the monotonic clock.
 */
#include "platform/NamedSemaphore.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <semaphore.h>

namespace platform {

namespace {

// POSIX names start with one slash; callers use the bare name.
std::string SystemName(const std::string& name) {
    // "setup" becomes "/setup", and "/setup" stays as it is.
    return name.starts_with('/') ? name : "/" + name;
}

// For example, 1500 ms when tv_nsec is 800,000,000 gives 2,300,000,000 ns: two seconds carried
// into tv_sec, with tv_nsec set to 300,000,000.
timespec DeadlineAfter(int milliseconds) {
    timespec deadline{};
    // The monotonic clock must match the clock given to sem_clockwait, and it does not move when
    // the wall clock is changed.
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long long nanoseconds = deadline.tv_nsec + static_cast<long long>(milliseconds) * 1'000'000;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    return deadline;
}

}  // namespace

struct NamedSemaphore::Handle {
    sem_t* semaphore;
    std::string systemName;
};

NamedSemaphore::NamedSemaphore(std::unique_ptr<Handle> handle, bool owner)
    : handle_(std::move(handle)), owner_(owner) {}

// handle_ is never null, since only Create and Open construct objects, and both always pass a
// handle.
NamedSemaphore::~NamedSemaphore() {
    sem_close(handle_->semaphore);
    if (owner_)
        sem_unlink(handle_->systemName.c_str());
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Create(const std::string& name, std::string& error) {
    const std::string systemName = SystemName(name);
    // A semaphore left behind by a crashed launcher may hold a stale count;
    // a fresh one guarantees that only this run's installer can signal us.
    sem_unlink(systemName.c_str());
    // O_EXCL makes this fail, instead of sharing, if another process created the name after the
    // unlink above.
    sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT | O_EXCL, 0600, 0u);
    if (semaphore == SEM_FAILED) {
        error = "cannot create the semaphore " + systemName + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<NamedSemaphore>(
        new NamedSemaphore(std::make_unique<Handle>(Handle{semaphore, systemName}), true));
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Open(const std::string& name) {
    const std::string systemName = SystemName(name);
    sem_t* semaphore = sem_open(systemName.c_str(), 0);
    if (semaphore == SEM_FAILED)
        return nullptr;
    return std::unique_ptr<NamedSemaphore>(
        new NamedSemaphore(std::make_unique<Handle>(Handle{semaphore, systemName}), false));
}

// The opened object is not the owner, so the name survives when it is closed at the end of the if.
void NamedSemaphore::ReleaseOnce(const std::string& name) {
    if (auto semaphore = Open(name))
        semaphore->Release();
}

void NamedSemaphore::Release() {
    sem_post(handle_->semaphore);
}

bool NamedSemaphore::WaitFor(int milliseconds) {
    const timespec deadline = DeadlineAfter(milliseconds);
    // A signal may interrupt the wait; the fixed deadline bounds the retries.
    for (;;) {
        if (sem_clockwait(handle_->semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        // A timeout (ETIMEDOUT) or any other error ends the wait with false.
        if (errno != EINTR)
            return false;
    }
}

int NamedSemaphore::Value() const {
    int value = 0;
    // If sem_getvalue fails, its result is ignored and 0 is reported.
    sem_getvalue(handle_->semaphore, &value);
    return value;
}

}  // namespace platform
