// The thread's life and its loop in the upload modes (0 upload, 1 writable
// tree).
#include "transport/FtpThread.h"

#include "engine/InstallerLog.h"
#include "engine/TransferProgressRelay.h"
#include "engine/Translate.h"
#include "transport/PackageFileSource.h"
#include "transport/PoolShared.h"

#include <cstdio>

namespace {

// Files bigger than this wake the next thread only near their end.
constexpr int64_t kSmallFileLimit = 16383;
// Modes sent with SITE chmod in writable-tree mode: folders get the first, the empty files made
// there get the second.
constexpr const char* kWritableFolderMode = "777";
constexpr const char* kWritableFileMode = "666";

// A source with no data, so PutFile creates a file of zero length.
class EmptySource final : public CUploadSource {
public:
    std::size_t BytesRead() const override { return 0; }
    std::size_t Read(char*, std::size_t, std::size_t) override { return 0; }
};

}  // namespace

CFTPThread::CFTPThread(PoolShared& pool, int index) : pool_(pool), index_(index) {}

// Destruction joins, so destroying a started thread blocks until Entry returns.
CFTPThread::~CFTPThread() { Join(); }

// The thread runs Entry on this object; assigning a new std::thread over a joinable one calls
// std::terminate, so Start may run only once before Join.
void CFTPThread::Start() { thread_ = std::thread(&CFTPThread::Entry, this); }

void CFTPThread::Join() {
    if (thread_.joinable())
        thread_.join();
}

void CFTPThread::Entry() {
    // One client per thread, opened before and closed after the pool's mode runs, so every
    // transfer of this thread reuses it.
    client_.Open();
    switch (pool_.mode) {
    case PoolMode::Upload:
    case PoolMode::WritableTree:
        UploadItems();
        break;
    case PoolMode::Delete:
        DeleteItems();
        break;
    case PoolMode::Permissions:
    case PoolMode::AllPermissions:
        ChangePermissions();
        break;
    }
    client_.Close();
}

// Blocks for one release, then answers false once the pool has finished, even though a count was
// taken.
bool CFTPThread::WaitFor(std::counting_semaphore<>& semaphore) {
    semaphore.acquire();
    return !pool_.finished;
}

// Only the token holder consumes package data, which keeps reads in item order; lastNow is reset
// so progress starts fresh for the new file.
bool CFTPThread::TakeReadToken() {
    if (!WaitFor(readToken_))
        return false;
    reading_ = true;
    if (pool_.setup.progress)
        pool_.setup.progress->lastNow = 0;
    return true;
}

// Hands the token to the next thread by index, wrapping round: with 4 threads, thread 3 passes it
// to thread 0. When every thread is idle, the pool finishes instead and the cycle ends.
void CFTPThread::PassReadToken() {
    reading_ = false;
    if (pool_.AllThreadsIdle()) {
        pool_.Finish();
        return;
    }
    pool_.threads[(index_ + 1) % pool_.threads.size()]->ReleaseReadToken();
}

void CFTPThread::WakeNext() { pool_.threads[(index_ + 1) % pool_.threads.size()]->ReleaseWake(); }

unsigned char CFTPThread::OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded,
                                     const std::string& label, int index, int count) {
    // A nonzero return makes libcurl abort the transfer. `finished` is checked again after the
    // gate because it can change while this thread is held there.
    if (pool_.finished)
        return 1;
    pool_.gate.Pass(pool_.finished);
    if (pool_.finished)
        return 1;
    // Only the thread holding the read token reports, so the shared progress sink follows one file
    // at a time.
    if (!reading_ || pool_.setup.progress == nullptr)
        return 0;
    return pool_.setup.progress->OnProgress(downloadTotal, downloaded, uploadTotal, uploaded, label, index, count);
}

void CFTPThread::UploadItems() {
    // Each round is one wake: take items until a file comes up, handle it, then wait to be woken
    // again.
    while (WaitFor(wake_)) {
        PoolItem item;
        int fileIndex = 0;
        bool taken = false;
        // Folder items are done once their folders exist: the next item
        // follows without waiting to be woken.
        while ((taken = pool_.TakeItem(item, fileIndex))) {
            // Every parent folder is made before its item, whether the item is a folder or a file.
            if (!MakeParentFolders(item.path))
                return;
            if (!item.path.ends_with('/'))
                break;
        }
        // No item was left to take, so this thread turns idle.
        if (!taken) {
            WaitIdle();
            return;
        }
        if (!HandleFile(item, fileIndex))
            return;
    }
}

// Nothing left to hand out: pass the wake and the token round until every
// thread is idle.
void CFTPThread::WaitIdle() {
    // The idle flag feeds AllThreadsIdle; the thread still relays wake and token so that the
    // others are never left waiting on it.
    idle_ = true;
    while (WaitFor(readToken_)) {
        WakeNext();
        PassReadToken();
        if (!WaitFor(wake_))
            return;
    }
}

bool CFTPThread::MakeParentFolders(const std::string& path) {
    // Each prefix up to a slash is a folder: "a/b/c.txt" gives "a/" then "a/b/"; a path with no
    // slash makes no folder.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash + 1);
        // Only the thread told Yours makes the folder and then marks it as existing; Exists skips
        // it and Finished stops the thread.
        switch (pool_.folders.Take(folder, pool_.finished)) {
        case FolderMap::Claim::Exists:
            continue;
        case FolderMap::Claim::Finished:
            return false;
        case FolderMap::Claim::Yours:
            if (!MakeFolder(folder))
                return false;
            pool_.folders.MarkExists(folder);
            break;
        }
    }
    return true;
}

bool CFTPThread::MakeFolder(const std::string& folder) {
    // Looking first avoids sending MKD for folders already there; only a folder this run makes is
    // recorded, and it is marked done once MKD succeeds.
    if (client_.FTPCheckDir(pool_.ftpUrl, folder, true) != CURLE_OK) {
        InstallerLog* log = pool_.setup.log;
        const std::size_t record = log ? log->RecordItem(pool_.kind, false, folder, pool_.settings, 0) : 0;
        if (client_.FTPMkDir(pool_.ftpUrl, folder, true) == CURLE_OK) {
            if (log)
                log->MarkDone(record);
        } else if (!ExistsAfterRefusedMkDir(folder)) {
            Fail("FTPMkDir", folder, false, client_.GetLastResponse());
            return false;
        }
    }
    // In writable-tree mode the chmod is applied even to a claimed folder that already existed on
    // the server.
    if (pool_.mode == PoolMode::WritableTree &&
        client_.FTPSetPermission(pool_.ftpUrl, folder, kWritableFolderMode, true) != CURLE_OK) {
        Fail("FTPSetPermission", folder, true, client_.GetLastResponse());
        return false;
    }
    return true;
}

// The first look may have failed for another reason than a missing folder
// (a login refused while the server still counted an earlier attempt's
// connections), and MKD is then refused because the folder is there. It is
// not this run's: the record keeps it as not made, so no removal deletes it.
// A client of its own looks, so that this one keeps the refusal to report.
bool CFTPThread::ExistsAfterRefusedMkDir(const std::string& folder) const {
    // The probe copies both time limits so that it waits as long as the main client would.
    CCurlClient probe;
    probe.connectTimeout = client_.connectTimeout;
    probe.responseTimeout = client_.responseTimeout;
    return probe.FTPCheckDir(pool_.ftpUrl, folder, false) == CURLE_OK;
}

bool CFTPThread::HandleFile(const PoolItem& item, int fileIndex) {
    // An item the log already records as created is not sent again, but its data must still be
    // consumed in order.
    const bool skipped = pool_.setup.log && pool_.setup.log->HasCreated(pool_.kind, item.path);
    const bool uploading = pool_.mode == PoolMode::Upload && !skipped;
    // Small files and files that are not uploaded wake the next thread at once; big uploads do not
    // wake it here.
    const bool big = uploading && item.size > kSmallFileLimit;
    // With a known size (0 or more) the read token is not passed here after the upload; a negative
    // size leaves passing to this method.
    const bool passAtEnd = uploading && item.size >= 0;
    if (!big)
        WakeNext();  // it prepares its own item while this one reads
    client_.progressIndex = fileIndex;
    client_.progressCount = pool_.fileCount;
    client_.progressLabel = item.path;
    if (skipped) {
        if (!TakeReadToken())
            return false;
        SkipFile(item);
    } else if (!uploading) {
        if (!MakeEmptyFile(item))
            return false;
    } else if (!UploadFile(item, big)) {
        return false;
    }
    if (!passAtEnd)
        PassReadToken();
    return true;
}

// Done before: its data is still passed over in order, and counts as progress.
void CFTPThread::SkipFile(const PoolItem& item) {
    pool_.SkipToEndOf(item.entryIndex);
    pool_.CountDone(item.size, false);
}

bool CFTPThread::MakeEmptyFile(const PoolItem& item) {
    if (!TakeReadToken())
        return false;
    pool_.SkipToEndOf(item.entryIndex);
    InstallerLog* log = pool_.setup.log;
    const std::size_t record = log ? log->RecordItem(pool_.kind, true, item.path, pool_.settings, 0) : 0;
    EmptySource empty;
    // Size 0 and this thread as the progress sink; the empty source ends the data at once.
    if (client_.PutFile(pool_.ftpUrl + item.path, &empty, this, 0, true) != CURLE_OK) {
        Fail("PutFile", item.path, true, client_.GetLastResponse());
        return false;
    }
    // Addressed from the file's own folder, where the upload left the
    // connection: no CWD in between.
    const std::size_t nameStart = item.path.rfind('/') + 1;
    // nameStart is one past the last slash, or 0 when there is none, since npos + 1 wraps to 0:
    // "a/b.txt" splits into "a/" and "b.txt".
    if (client_.FTPSetPermission(pool_.ftpUrl + item.path.substr(0, nameStart), item.path.substr(nameStart),
                                 kWritableFileMode, true) != CURLE_OK) {
        Fail("FTPSetPermission", item.path, true, client_.GetLastResponse());
        return false;
    }
    pool_.CountDone(item.size, false);
    if (log)
        log->MarkDone(record);
    return true;
}

bool CFTPThread::UploadFile(const PoolItem& item, bool big) {
    // With deleteFirst, the old file is deleted before the upload, and a refused delete stops this
    // thread with an error.
    if (pool_.deleteFirst && client_.FTPDelete(pool_.ftpUrl, item.path, true) != CURLE_OK) {
        Fail("FTPDelete", item.path, true, client_.GetLastResponse());
        return false;
    }
    InstallerLog* log = pool_.setup.log;
    const auto size = static_cast<uint64_t>(item.size);
    const std::size_t record = log ? log->RecordItem(pool_.kind, true, item.path, pool_.settings, size) : 0;
    CPackageFileSource source(pool_, *this, index_, item, record, big);
    const CURLcode result = client_.PutFile(pool_.ftpUrl + item.path, &source, this, item.size, true);
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return false;  // stopped, not failed
    if (result != CURLE_OK) {
        std::string text = client_.GetLastResponse();
        // Below 400 the server's reply does not explain the failure, so libcurl's text is reported
        // instead, or a hint about the connection or the disk after a send error.
        if (client_.ResponseCode() < 400)
            text = result == CURLE_SEND_ERROR ? Tr("Perhaps the connection has failed, or the FTP server disk is full.")
                                              : client_.GetErrorText();
        Fail("PutFile", item.path, true, text);
        return false;
    }
    // A successful PutFile is not the last word; the source's own Complete decides the result.
    return source.Complete();
}

void CFTPThread::LogFailure(const std::string& operation, const std::string& path, bool withResponseCode) const {
    std::string lines = "Error in CFTPThread::Entry: " + operation + " " + path + "\n" + client_.GetErrorText() +
                        "\n" + "Last response from FTP server: " + client_.GetLastResponse() + "\n";
    if (withResponseCode) {
        char line[64];
        std::snprintf(line, sizeof line, "FTP response code : %li\n", client_.ResponseCode());
        lines += line;
    }
    pool_.Log(lines);
}

void CFTPThread::Fail(const std::string& operation, const std::string& path, bool withResponseCode,
                      const std::string& reportText) {
    // Each failure is logged in full and reported once to the pool with the text meant for the
    // user.
    LogFailure(operation, path, withResponseCode);
    pool_.ReportError(client_, reportText);
}
