/*
 * Set first raises replacing_, which holds new reports back in Enter, then waits for the count of
 * reports already under way to reach zero before it swaps the sink.
 */
#include "engine/ListenerSlot.h"

void ListenerSlot::Set(ProgressSink* sink) {
    std::unique_lock lock(mutex_);
    // One replacement at a time; each waits for the reports of the sink it replaces.
    changed_.wait(lock, [this] { return !replacing_; });
    replacing_ = true;
    changed_.wait(lock, [this] { return reportsUnderWay_ == 0; });
    sink_ = sink;
    replacing_ = false;
    changed_.notify_all();
}

bool ListenerSlot::IsSet() {
    std::lock_guard lock(mutex_);
    return sink_ != nullptr;
}

ProgressSink* ListenerSlot::Enter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !replacing_; });
    if (sink_ != nullptr)
        ++reportsUnderWay_;
    return sink_;
}

void ListenerSlot::Leave() {
    std::lock_guard lock(mutex_);
    // Only the last report to leave wakes anyone, and only when a replacement waits for it.
    if (--reportsUnderWay_ == 0 && replacing_)
        changed_.notify_all();
}
