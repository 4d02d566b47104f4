// The server's own Loader transfer: the setup script fetches the build from
// the download host and unpacks it into the Loader folder, reporting its
// download progress inside its reply as "(received/total)" groups.
#pragma once

#include <string>

struct LoaderJob;

// True when the Loaders arrived, or with `error` "CURLE_ABORTED_BY_CALLBACK"
// when the user stopped the transfer. False with `error` "DONE" when the
// user has been told already, otherwise with the text to tell. `reply`
// holds the script's reply.
bool TransferServerToServer(LoaderJob& job, const std::string& host, int attempt, std::string& reply,
                            std::string& error);
