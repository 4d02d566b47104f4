/*
 * Notes Ctrl-C in a lock-free atomic flag, set by a SIGINT handler that is installed for the
 * object's lifetime; the main thread reads the flag with Pending, or reads and clears it with
 * Take.
 */
#include "app/ks-install/InterruptWatch.h"

#include <atomic>

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void Note(int) { interrupted.store(true); }

}  // namespace

InterruptWatch::InterruptWatch() {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &previous_, nullptr); }

bool InterruptWatch::Pending() { return interrupted.load(); }

bool InterruptWatch::Take() { return interrupted.exchange(false); }
