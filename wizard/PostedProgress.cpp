/*
 * Forwards each ProgressSink callback as a WorkerEvent queued to the target handler. The event id
 * names the kind of report, the code travels with it, and any further data is stored in the
 * event's fields for the handler to read on its own thread.
 */
#include "wizard/PostedProgress.h"

#include "wizard/WorkerEvents.h"

void PostedProgress::OnStep(int code) { Post(new WorkerEvent(kEventStep, code)); }

void PostedProgress::OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                                        int64_t overallTotal, int64_t speedBase, const std::string& fileName,
                                        int index, int count) {
    auto* event = new WorkerEvent(kEventTransferProgress, code);
    // The code is stored both as the event's code and again inside the transfer record.
    event->transfer = {code, currentDone, overallDone, currentTotal, overallTotal, speedBase, fileName, index, count};
    Post(event);
}

void PostedProgress::OnTaskDone(int code) { Post(new WorkerEvent(kEventTaskDone, code)); }

void PostedProgress::OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) {
    // For messages, the kind takes the place of the code.
    auto* event = new WorkerEvent(kEventMessage, kind);
    event->text = text;
    event->offerLog = offerLog;
    event->offerRetry = offerRetry;
    event->helpContext = helpContext;
    Post(event);
}

// wxQueueEvent takes the event and is safe from any thread.
void PostedProgress::Post(WorkerEvent* event) { wxQueueEvent(&target_, event); }
