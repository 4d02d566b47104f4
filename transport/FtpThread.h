// CFTPThread: one connection of the upload pool, on a joinable thread of its
// own. In the upload modes the threads form a ring: a thread hibernates on
// its wake semaphore until its predecessor has taken an item, and touches the
// archive only while it holds the read token, which goes round the ring in
// the order the files were handed out. In the job modes a thread takes items
// as fast as it can.
#pragma once

#include "engine/TransferInterfaces.h"
#include "transport/CurlClient.h"

#include <atomic>
#include <cstddef>
#include <semaphore>
#include <string>
#include <thread>

struct PoolItem;
struct PoolShared;

class CFTPThread final : public CTransferProgress {
public:
    CFTPThread(PoolShared& pool, int index);
    ~CFTPThread() override;
    CFTPThread(const CFTPThread&) = delete;
    CFTPThread& operator=(const CFTPThread&) = delete;

    void Start();
    void Join();

    // Both may be released more than once when a run ends.
    void ReleaseWake() { wake_.release(); }
    void ReleaseReadToken() { readToken_.release(); }
    bool IsIdle() const { return idle_; }

    // The read token, for this thread's upload source. TakeReadToken is
    // false when the run finished meanwhile.
    bool TakeReadToken();
    void PassReadToken();
    void WakeNext();

    // Progress of this thread's own transfers.
    unsigned char OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded,
                             const std::string& label, int index, int count) override;

private:
    void Entry();
    // The loops by mode.
    void UploadItems();
    void DeleteItems();
    void ChangePermissions();

    // False when the thread must end: the run finished, or a failure was
    // reported.
    bool WaitFor(std::counting_semaphore<>& semaphore);
    bool MakeParentFolders(const std::string& path);
    bool MakeFolder(const std::string& folder);
    bool ExistsAfterRefusedMkDir(const std::string& folder) const;
    bool HandleFile(const PoolItem& item, int fileIndex);
    void SkipFile(const PoolItem& item);
    bool MakeEmptyFile(const PoolItem& item);
    bool UploadFile(const PoolItem& item, bool big);
    void WaitIdle();

    // Logs a failed step of the upload modes; the response code goes with
    // every operation but MKD.
    void LogFailure(const std::string& operation, const std::string& path, bool withResponseCode) const;
    void Fail(const std::string& operation, const std::string& path, bool withResponseCode,
              const std::string& reportText);

    PoolShared& pool_;
    const int index_;
    std::counting_semaphore<> wake_{0};
    std::counting_semaphore<> readToken_{0};
    std::atomic<bool> idle_{false};
    bool reading_ = false;  // holds the read token; this thread's own
    CCurlClient client_;
    std::thread thread_;
};
