// A ProgressSink that turns each report into a WorkerEvent (id 5000 to 5003)
// queued to a wxEvtHandler, from whatever thread reports. Make it the
// installer's listener while the handler wants reports, and replace it
// (Installer::SetListener) before the handler goes away: once that returns,
// nothing more is posted, and events still queued go with the handler.
#pragma once

#include "engine/ProgressSink.h"

class wxEvtHandler;
class WorkerEvent;

class PostedProgress : public ProgressSink {
public:
    explicit PostedProgress(wxEvtHandler& target) : target_(target) {}

    void OnStep(int code) override;
    void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                            int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                            int count) override;
    void OnTaskDone(int code) override;
    void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) override;

private:
    void Post(WorkerEvent* event);

    wxEvtHandler& target_;
};
