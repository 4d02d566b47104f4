/*
 * Keeps the FTP switches in atomics with relaxed order, and the uploaded permissions under a mutex
 * whose setter and getter copy the whole pair, so a reader never sees one half changed.
 */
#include "engine/FtpModes.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<bool> activeMode{false};
std::atomic<bool> quoteChmodPaths{true};
std::mutex permissionsLock;
UploadedPermissions uploadedPermissions;  // guarded by permissionsLock
}  // namespace

// exchange hands back the earlier mode so a caller can restore it.
bool SetFTPActiveMode(bool active) { return activeMode.exchange(active, std::memory_order_relaxed); }

bool FTPActiveMode() { return activeMode.load(std::memory_order_relaxed); }

void SetQuoteChmodPaths(bool quote) { quoteChmodPaths.store(quote, std::memory_order_relaxed); }

bool QuoteChmodPaths() { return quoteChmodPaths.load(std::memory_order_relaxed); }

void SetUploadedPermissions(const UploadedPermissions& permissions) {
    std::lock_guard lock(permissionsLock);
    uploadedPermissions = permissions;
}

UploadedPermissions CurrentUploadedPermissions() {
    std::lock_guard lock(permissionsLock);
    return uploadedPermissions;
}
