#include "engine/FtpModes.h"

#include <atomic>

namespace {
std::atomic<bool> activeMode{false};
std::atomic<bool> quoteChmodPaths{true};
}  // namespace

bool SetFTPActiveMode(bool active) { return activeMode.exchange(active, std::memory_order_relaxed); }

bool FTPActiveMode() { return activeMode.load(std::memory_order_relaxed); }

void SetQuoteChmodPaths(bool quote) { quoteChmodPaths.store(quote, std::memory_order_relaxed); }

bool QuoteChmodPaths() { return quoteChmodPaths.load(std::memory_order_relaxed); }
