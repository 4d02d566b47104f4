// Turns the transfer library's progress calls into progress reports for the
// current listener, adding the bytes of earlier transfers so that one bar
// runs over a whole job. Its worker's stop request aborts the transfer.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/ListenerSlot.h"

#include "engine/ProgressSink.h"
#include "engine/TransferInterfaces.h"

class InstallerWorkerThread;

class TransferProgressRelay : public CTransferProgress {
public:
    TransferProgressRelay(ListenerSlot& listener, int code, bool downloadMode, bool singleBar)
        : listener_(listener), code(code), downloadMode(downloadMode), singleBar(singleBar) {}

    unsigned char OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded,
                             const std::string& fileName, int index, int count) override;
    void Begin();     // OnStep(code)
    void Complete();  // OnTaskDone(code)
    void SetDownloadMode(bool on) { downloadMode = on; }

    // Set by the operations before each transfer.
    int64_t lastNow = 0;
    int64_t base = 0;
    int64_t speedBase = 0;
    int64_t overallTotal = 0;
    std::atomic<InstallerWorkerThread*> worker{nullptr};

private:
    ListenerSlot& listener_;
    const int code;
    bool downloadMode;
    const bool singleBar;
};

// While it lives, the worker's stop request ends the relay's transfers.
class StoppableRelay {
public:
    StoppableRelay(TransferProgressRelay& relay, InstallerWorkerThread& worker) : relay_(relay) {
        relay_.worker = &worker;
    }
    ~StoppableRelay() { relay_.worker = nullptr; }
    StoppableRelay(const StoppableRelay&) = delete;
    StoppableRelay& operator=(const StoppableRelay&) = delete;

private:
    TransferProgressRelay& relay_;
};
