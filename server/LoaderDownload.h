// Getting a Loader build from the download host to the target: downloaded by
// the installer and then unpacked into the local package folder, or uploaded
// file by file over FTP (the route through this machine).
#pragma once

#include "engine/PrivateTempFile.h"

#include <optional>
#include <string>

struct LoaderJob;

// "uname=..&php=..&ts=..&gzip=1&attempt=N" for the server the probe described.
std::string LoaderQuery(const LoaderJob& job, int attempt);

// Asks the host which archive fits and downloads it into a private
// temporary file. True with `error` "CURLE_ABORTED_BY_CALLBACK" when the user
// stopped it; false with the text for the user otherwise.
bool DownloadLoaders(LoaderJob& job, const std::string& host, int attempt, std::optional<PrivateTempFile>& archive,
                     std::string& error);

// Downloads the build and writes its files into the local package folder.
bool InstallLoadersLocally(LoaderJob& job, const std::string& host, int attempt, std::string& error);

// Downloads the build and uploads its files into the package folder over FTP,
// after having the setup script empty the Loader folder when the server's
// own transfer failed before.
bool UploadLoaders(LoaderJob& job, const std::string& host, int attempt, std::string& error);
