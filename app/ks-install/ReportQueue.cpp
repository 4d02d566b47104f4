#include "app/ks-install/ReportQueue.h"

#include <chrono>
#include <utility>

namespace {

// How often an empty queue looks for progress and at the installer's list
// of workers (which has no signal of its own; a worker posts its last report
// before it leaves the list).
constexpr std::chrono::milliseconds kLookEvery{50};

}  // namespace

void ReportQueue::Push(WorkerReport report) {
    {
        std::lock_guard lock(mutex_);
        if (latestProgress_)
            reports_.push_back(*std::exchange(latestProgress_, std::nullopt));
        reports_.push_back(std::move(report));
    }
    added_.notify_one();
}

void ReportQueue::OnStep(int code) { Push(StepReport{code}); }

void ReportQueue::OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                                     int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                                     int count) {
    std::lock_guard lock(mutex_);
    latestProgress_ =
        ProgressReport{{code, currentDone, overallDone, currentTotal, overallTotal, speedBase, fileName, index, count}};
}

void ReportQueue::OnTaskDone(int code) { Push(TaskDoneReport{code}); }

void ReportQueue::OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int) {
    Push(MessageReport{{kind, text, offerLog, offerRetry}});
}

void ReportQueue::OnCheckProgress(int step) { Push(CheckProgressReport{step}); }

void ReportQueue::OnCheckDone(bool webFolderFound) { Push(CheckDoneReport{webFolderFound}); }

void ReportQueue::OnCheckFailed(const std::string& message) { Push(CheckFailedReport{message}); }

void ReportQueue::Ask(const std::string& caption, const std::string& text, Answer answer) {
    Push(QuestionReport{caption, text, std::move(answer)});
}

std::optional<WorkerReport> ReportQueue::Next(const std::function<bool()>& workersRunning) {
    std::unique_lock lock(mutex_);
    while (reports_.empty()) {
        if (latestProgress_)
            return *std::exchange(latestProgress_, std::nullopt);
        lock.unlock();
        const bool running = workersRunning();
        lock.lock();
        // Looked at after the workers: whatever a finished worker posted is here.
        if (!running && reports_.empty() && !latestProgress_)
            return std::nullopt;
        added_.wait_for(lock, kLookEvery);
    }
    WorkerReport report = std::move(reports_.front());
    reports_.pop_front();
    return report;
}
