// The pool's pause gate. Whoever pauses closes it; every pool thread passes it
// at its progress calls and between job items, and so stands still while it
// is closed. A stop opens the way for good, so a paused run can still end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

class PauseGate {
public:
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // Opening an open gate does nothing, so Resume may come without Pause.
    void Open() {
        std::lock_guard lock(mutex_);
        closed_ = false;
        opened_.notify_all();
    }
    // Waits while the gate is closed and `finished` is not set.
    void Pass(const std::atomic<bool>& finished) {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return !closed_ || finished.load(); });
    }
    // Call after setting the flag given to Pass, so that waiters see it.
    void WakeWaiters() {
        std::lock_guard lock(mutex_);
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool closed_ = false;
};
