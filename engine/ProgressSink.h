// How worker operations report to the window that shows them. A window
// implements it by posting each call as an event to its own queue, so every
// reaction runs on the GUI thread; the calls may come from any thread.
#pragma once

#include <cstdint>
#include <string>

class ListenerSlot;

// Event identifiers a window uses for the posted reports.
enum ProgressEventId : int {
    kEventTransferProgress = 5000,
    kEventMessage = 5001,
    kEventTaskDone = 5002,
    kEventStep = 5003,
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // A step begins.
    virtual void OnStep(int code) = 0;
    virtual void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                                    int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                                    int count) = 0;
    // A task ended successfully; the next may start.
    virtual void OnTaskDone(int code) = 0;
    // A message for the user; `offerLog` and `offerRetry` tell the error
    // dialog what to offer. Every sender passes -1 as help context.
    virtual void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) = 0;
};

// A ProgressSink that passes every report on with a fixed code (the local
// installation reports with 2) or with the caller's own code.
class ProgressFace : public ProgressSink {
public:
    // `fixedCode` < 0 passes the caller's code.
    ProgressFace(ListenerSlot& target, int fixedCode) : target_(target), fixedCode_(fixedCode) {}

    void OnStep(int code) override;
    void OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                            int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                            int count) override;
    void OnTaskDone(int code) override;
    void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) override;

private:
    int Code(int code) const { return fixedCode_ < 0 ? code : fixedCode_; }
    ListenerSlot& target_;  // the installer's current listener, followed as it changes
    int fixedCode_;
};
