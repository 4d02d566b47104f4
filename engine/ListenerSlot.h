// The installer's current listener. Workers report from their own threads to
// whichever sink is current when a report starts; a page that hands over to
// the next one (or goes away) replaces it. Set returns only once no report is
// still on its way to the sink it replaced, so that sink may be destroyed
// right after. Reports wait while a replacement waits, so a steady stream of
// them cannot hold it off.
#pragma once

#include <condition_variable>
#include <mutex>

class ProgressSink;

class ListenerSlot {
public:
    void Set(ProgressSink* sink);

    // Calls `report(sink)` with the current sink; nothing when there is none.
    // A sink must not replace the listener from inside a report.
    template <typename Call>
    void Report(Call&& report) {
        ProgressSink* sink = Enter();
        if (sink == nullptr)
            return;
        const Leaving leaving{*this};
        report(*sink);
    }

    bool IsSet();

private:
    struct Leaving {
        ListenerSlot& slot;
        ~Leaving() { slot.Leave(); }
    };
    // The current sink, counted as in use; null (and not counted) when none.
    ProgressSink* Enter();
    void Leave();

    std::mutex mutex_;
    std::condition_variable changed_;
    ProgressSink* sink_ = nullptr;
    int reportsUnderWay_ = 0;
    bool replacing_ = false;
};
