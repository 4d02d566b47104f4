// Everything the workers report, queued for the main thread. Workers call
// the sink, check-listener and prompt operations on their own threads; the
// main thread takes the reports one by one and alone drives the sequence and
// the terminal, as a window would handle posted events. Progress reports
// only change what is shown: the newest replaces one not yet taken and wakes
// nobody (a report per 8 KB chunk would otherwise cost a thread switch
// each); the main thread takes it at its next look, within 50 ms, and
// always before any later report.
#pragma once

#include "engine/ActionSequence.h"
#include "engine/CheckListener.h"
#include "engine/ProgressSink.h"
#include "engine/ProgressText.h"
#include "engine/Prompt.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

struct StepReport {
    int code = 0;
};
struct ProgressReport {
    TransferProgress progress;
};
struct TaskDoneReport {
    int code = 0;
};
struct MessageReport {
    ActionMessage message;
};
struct CheckProgressReport {
    int step = 0;
};
struct CheckDoneReport {
    bool webFolderFound = false;
};
struct CheckFailedReport {
    std::string message;
};
// The main thread calls `answer` with the user's choice.
struct QuestionReport {
    std::string caption;
    std::string text;
    Prompt::Answer answer;
};

using WorkerReport = std::variant<StepReport, ProgressReport, TaskDoneReport, MessageReport, CheckProgressReport,
                                  CheckDoneReport, CheckFailedReport, QuestionReport>;

class ReportQueue final : public ProgressSink, public CCheckListener, public Prompt {
public:
    void OnStep(int code) override;
    void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                            int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                            int count) override;
    void OnTaskDone(int code) override;
    void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) override;
    void OnCheckProgress(int step) override;
    void OnCheckDone(bool webFolderFound) override;
    void OnCheckFailed(const std::string& message) override;
    // The run waits for the web folder search to end, however long it
    // takes: there is no time-out here that the mark would start.
    void OnUtilitiesUploaded() override {}
    void Ask(const std::string& caption, const std::string& text, Answer answer) override;

    // Main thread. The next report, waiting for one as long as
    // `workersRunning` says a worker may still post; nothing once the queue
    // is empty and no worker runs.
    std::optional<WorkerReport> Next(const std::function<bool()>& workersRunning);

private:
    void Push(WorkerReport report);

    std::mutex mutex_;  // guards reports_ and latestProgress_
    std::condition_variable added_;
    std::deque<WorkerReport> reports_;
    std::optional<ProgressReport> latestProgress_;  // newer than everything in reports_
};
