// What the folder browser's workers tell the dialog. Every call comes on a
// worker thread, so the dialog's implementation only posts an event to its
// own queue and returns; it never touches a window from here and never waits
// for the GUI thread. Several workers may call at the same time.
#pragma once

#include "transport/FtpListingParser.h"

#include <curl/curl.h>

#include <string>
#include <vector>

// The dialog's tree item a request belongs to; the workers only hand it back.
using BrowserItem = void*;

// Worker indices: the main worker finds the connection mode, the extra
// workers (0 to 3) only serve requests.
constexpr int kMainBrowserWorker = -1;

class CFTPBrowserListener {
public:
    virtual ~CFTPBrowserListener() = default;

    // The folders and enterable links of the folder of `item`.
    virtual void OnListing(std::vector<ListingEntry> entries, BrowserItem item, int worker) = 0;
    // Whether `worker` got through; `message` says why not.
    virtual void OnConnection(bool connected, const std::string& message, int worker) = 0;
    virtual void OnFolderCreated(const std::string& name, BrowserItem parent) = 0;
    // A listing or folder creation failed. `result` is the transfer's result:
    // CURLE_FTP_ACCESS_DENIED for a folder the server does not let us enter.
    // `showErrors` is the request's: only what the user asked for is shown.
    virtual void OnError(const std::string& message, CURLcode result, bool showErrors, BrowserItem item) = 0;
};
