// Which folders of an upload exist already and which one some thread is
// making, so that every folder is checked and made once per run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

class FolderMap {
public:
    enum class Claim {
        Exists,    // made or found by some thread already
        Yours,     // nobody had it: the caller makes it and then calls MarkExists
        Finished,  // the run ended while another thread was making it
    };

    void Clear();
    // Waits while another thread is making `folder`: woken when it is made,
    // and looking again every 100 ms for the end of the run.
    Claim Take(const std::string& folder, const std::atomic<bool>& finished);
    void MarkExists(const std::string& folder);

private:
    enum State { kExists = 1, kBeingMade = 2 };
    std::mutex mutex_;
    std::condition_variable made_;
    std::map<std::string, State> folders_;
};
