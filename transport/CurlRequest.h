// What one operation of CCurlClient asks of the library; the operations fill
// it in, CCurlClient::Run carries it out. Internal to the client.
#pragma once

#include "transport/CurlClient.h"

#include <string>

struct TransferRequest {
    enum class Kind {
        Command,   // enter the folder and send the command, no data connection
        Download,  // received bytes go to the buffer
        Upload,    // bytes come from the source, or from the buffer without one
    };

    Kind kind = Kind::Command;
    std::string url;
    std::string command;  // sent after the transfer; empty for none
    int attempts = 1;
    bool setsErrorText = false;
    curl_off_t uploadSize = -1;  // -1: not told to the server
    long wholeTimeoutSeconds = -1;
    bool namesOnly = false;  // a listing of bare names (NLST)
    CUploadSource* source = nullptr;
    CTransferProgress* progress = nullptr;
};
