/*
 * Forwards transfer-library progress to the listener, shifted by the bytes of earlier transfers,
 * and turns the attached worker's stop request into an aborted transfer; Begin and Complete report
 * the step's start and end.
 */
#include "engine/TransferProgressRelay.h"

#include "engine/InstallerWorkerThread.h"

unsigned char TransferProgressRelay::OnProgress(double downloadTotal, double downloaded, double uploadTotal,
                                                double uploaded, const std::string& fileName, int index, int count) {
    // Only the direction in use counts, and the latest count stays in lastNow after each call.
    const auto now = static_cast<int64_t>(downloadMode ? downloaded : uploaded);
    const auto total = static_cast<int64_t>(downloadMode ? downloadTotal : uploadTotal);
    lastNow = now;
    listener_.Report([&](ProgressSink& sink) {
        // A single bar gets only the running job total, with zero per-file figures; otherwise
        // speed runs from speedBase.
        if (singleBar)
            sink.OnTransferProgress(code, 0, base + now, 0, overallTotal, base + now, fileName, index, count);
        else
            sink.OnTransferProgress(code, now, base + now, total, overallTotal, speedBase + now, fileName, index,
                                    count);
    });
    // A worker whose Checkpoint returns false makes this return 1, which stops the transfer; with
    // no worker attached it runs on.
    InstallerWorkerThread* w = worker.load();
    return w && !w->Checkpoint() ? 1 : 0;
}

void TransferProgressRelay::Begin() {
    listener_.Report([this](ProgressSink& sink) { sink.OnStep(code); });
}

void TransferProgressRelay::Complete() {
    listener_.Report([this](ProgressSink& sink) { sink.OnTaskDone(code); });
}
