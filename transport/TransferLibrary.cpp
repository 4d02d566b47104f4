/*
 * Guards libcurl's global init and cleanup with one flag, so each runs at most once per start.
 */
#include "transport/TransferLibrary.h"

#include <curl/curl.h>

namespace {
bool libraryStarted = false;  // main thread only, see the header
}

bool StartTransferLibrary() {
    if (libraryStarted) {
        return true;
    }
    libraryStarted = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    return libraryStarted;
}

void StopTransferLibrary() {
    if (!libraryStarted) {
        return;
    }
    libraryStarted = false;
    curl_global_cleanup();
}
