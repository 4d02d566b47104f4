/*
 * Forwards each report to whichever listener the slot holds when the call is made, replacing its
 * code through Code().
 */
#include "engine/ProgressSink.h"

#include "engine/ListenerSlot.h"

void ProgressFace::OnStep(int code) {
    target_.Report([&](ProgressSink& sink) { sink.OnStep(Code(code)); });
}

void ProgressFace::OnTransferProgress(int code, int64_t currentDone, int64_t overallDone, int64_t currentTotal,
                                      int64_t overallTotal, int64_t speedBase, const std::string& fileName, int index,
                                      int count) {
    target_.Report([&](ProgressSink& sink) {
        sink.OnTransferProgress(Code(code), currentDone, overallDone, currentTotal, overallTotal, speedBase, fileName,
                                index, count);
    });
}

void ProgressFace::OnTaskDone(int code) {
    target_.Report([&](ProgressSink& sink) { sink.OnTaskDone(Code(code)); });
}

void ProgressFace::OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int helpContext) {
    // The message kind goes through the same replacement, so with a fixed code every message kind
    // becomes that code.
    target_.Report([&](ProgressSink& sink) { sink.OnMessage(Code(kind), text, offerLog, offerRetry, helpContext); });
}
