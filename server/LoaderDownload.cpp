/*
 * Fetches a Loader build from a download host and places its files in the package folder, either
 * locally or over FTP. DownloadLoaders asks the host's controller with cmd=info for the archive
 * size. It then fetches the archive with cmd=dl and the same query into a private temporary file.
 * InstallLoadersLocally writes each member through a folder confined to the local package folder.
 * UploadLoaders deletes and re-puts each member over one FTP connection, carrying progress across
 * files. Both take a true result with a non-empty error as the user's stop.
 */
#include "server/LoaderDownload.h"

#include "engine/ConfinedFolder.h"
#include "engine/Installer.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "engine/WorkFolders.h"
#include "server/LoaderArchive.h"
#include "server/LoaderCompatibility.h"
#include "server/LoaderJob.h"
#include "server/ScriptReplies.h"
#include "server/SetupScript.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kDownloadStep = 130;
constexpr int kUploadStep = 131;
constexpr std::size_t kInfoReplyLength = 300;
constexpr std::size_t kBlockSize = 8192;
constexpr const char* kArchiveFileName = "tel-vane-loaders.tar.gz";
constexpr const char* kNotAvailable = "LOADERS NOT AVAILABLE";

std::string ControllerURL(const std::string& host, const std::string& command, const std::string& query) {
    return "http://" + host + "/loader-controller.php?cmd=" + command + "&" + query;
}

std::string DownloadErrorText(const std::string& url, const std::string& reply) {
    return Tr("Error downloading Loaders from:\n") + url + "\n" + Tr("Response:\n\n") + reply + "\n\n";
}

// A path relative to the target folder for a name relative to the package folder.
std::string InPackageFolder(const InstallSettings& settings, const std::string& name) {
    // With an empty package folder the member name is already relative to the target folder. With
    // "pkg", "telvane/a.so" becomes "pkg/telvane/a.so".
    const std::string package = WorkFoldersOf(settings).package;
    return package.empty() ? name : package + "/" + name;
}

// Makes the folders between the package folder and the member.
bool MakeParents(ConfinedFolder& root, const std::string& name) {
    // Each slash ends one parent: "telvane/lib/a.so" makes "telvane" and then "telvane/lib". The
    // file itself is left to CreateFile. Only the Failed outcome stops the walk.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        int error = 0;
        if (root.MakeFolder(name.substr(0, slash), error) == ConfinedFolder::Made::Failed)
            return false;
    }
    return true;
}

bool CopyEntry(EntryDataReader& data, platform::UniqueFd& file) {
    // Copies 8192-byte blocks until the entry reader returns zero. The close's result is returned,
    // so the copy fails when closing does.
    std::vector<char> block(kBlockSize);
    for (std::size_t n; (n = data.Read(block.data(), block.size())) > 0;)
        if (!platform::WriteAll(file.get(), std::string_view(block.data(), n)))
            return false;
    return file.Close();
}

}  // namespace

std::string LoaderQuery(const LoaderJob& job, int attempt) {
    const ServerCaps& caps = job.installer.serverCaps;
    char tail[64];
    // A thread-safe server on attempt 2 gives "&ts=1&gzip=1&attempt=2". The only variable part is
    // one int, well within 64 bytes.
    std::snprintf(tail, sizeof tail, "&ts=%i&gzip=1&attempt=%i", caps.threadSafe ? 1 : 0, attempt);
    return "uname=" + FormValueEncode(caps.uname) + "&php=" + FormValueEncode(caps.phpVersionText) + tail;
}

bool DownloadLoaders(LoaderJob& job, const std::string& host, int attempt, std::optional<PrivateTempFile>& archive,
                     std::string& error) {
    Installer& installer = job.installer;
    job.Step(kDownloadStep);
    const std::string query = LoaderQuery(job, attempt);
    const std::string infoUrl = ControllerURL(host, "info", query);
    std::string reply;
    CCurlClient info;
    const bool answered = info.Get(infoUrl, reply, true) == CURLE_OK;
    // A reply counts only when the request succeeded and the body is exactly 300 characters long.
    // Any other body is searched for the not-available marker, which picks the compatibility text
    // over the raw reply.
    if (!answered || reply.size() != kInfoReplyLength) {
        error = reply.find(kNotAvailable) != std::string::npos
                    ? LoaderCompatibilityMessage(installer.serverCaps, attempt)
                    : DownloadErrorText(infoUrl, reply);
        return false;
    }
    const std::optional<long long> size = ParseInfoReplySize(reply);
    if (!size) {
        // Not the form the host promises: tell the user what came instead.
        error = DownloadErrorText(infoUrl, reply);
        return false;
    }

    const std::string downloadUrl = ControllerURL(host, "dl", query);
    TransferProgressRelay& progress = installer.serverProgress;
    // The relay starts from zero and measures the download against the size the info reply
    // announced.
    progress.SetDownloadMode(true);
    progress.base = 0;
    progress.speedBase = 0;
    progress.overallTotal = *size;
    CCurlClient client;
    client.Open();
    std::string body;
    const CURLcode result = client.GetWithProgress(downloadUrl, &progress, body, true);
    const std::string failure = client.GetErrorText();
    client.Close();
    // A stop by the user returns true with kTransferStopped in error and no archive, so callers
    // check error before touching the file.
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        error = kTransferStopped;
        return true;
    }
    if (result != CURLE_OK) {
        error = Tr("Error downloading Loaders from:\n") + downloadUrl + "\n" + failure + "\n";
        return false;
    }
    archive.reset();  // the file of an earlier attempt goes first
    if (std::optional<PrivateTempFile> file = PrivateTempFile::Create(kArchiveFileName))
        archive.emplace(std::move(*file));
    // If creating or writing the temporary file fails, the optional is emptied, so a caller never
    // gets a partly written archive.
    if (!archive || !archive->Write(body.data(), body.size())) {
        archive.reset();
        error = Tr("Unable to create temporary file for Loaders.\n");
        return false;
    }
    return true;
}

bool InstallLoadersLocally(LoaderJob& job, const std::string& host, int attempt, std::string& error) {
    std::optional<PrivateTempFile> downloaded;
    if (!DownloadLoaders(job, host, attempt, downloaded, error))
        return false;
    if (!error.empty())
        return true;
    LoaderArchive archive(job.installer);
    if (!archive.Open(downloaded->Path())) {
        error = Tr("Unable to open the Loader archive.");
        return false;
    }
    const WorkFolders folders = WorkFoldersOf(job.settings);
    // Members are created only while the confined folder opened without error. If the package
    // folder could not be opened, the first member fails and the whole install reports a write
    // error.
    ConfinedFolder root(LocalBase(job.settings.localDir) + folders.package);
    for (ArchiveEntryInfo entry; archive.Next(entry);) {
        int openError = 0;
        platform::UniqueFd file;
        if (root.OpenError() == 0 && MakeParents(root, entry.name))
            file = root.CreateFile(entry.name, openError);
        if (!file || !CopyEntry(archive.Data(), file)) {
            error = Tr("Unable to write Loader to disk.\n\n");
            return false;
        }
    }
    return true;
}

bool UploadLoaders(LoaderJob& job, const std::string& host, int attempt, std::string& error) {
    Installer& installer = job.installer;
    // On the first FTP attempt after a failed server-to-server transfer, the setup script empties
    // the Loader folder. Clearing the mark makes later attempts skip this.
    if (job.OtherRouteDue()) {
        SetupScript script(job.settings, installer.catalogue.SetupScript.name, installer.setupKey);
        installer.Log("Deleting old loaders... response:" + script.Ask("?cmd=empty-loaders-dir") + "\n");
        job.SetOtherRouteDue(false);
    }
    std::optional<PrivateTempFile> downloaded;
    if (!DownloadLoaders(job, host, attempt, downloaded, error))
        return false;
    if (!error.empty())
        return true;

    job.Step(kUploadStep);
    TransferProgressRelay& progress = installer.serverProgress;
    progress.SetDownloadMode(false);
    int64_t total = 0;
    LoaderArchive archive(installer);
    // The archive is walked twice. The first walk, with logging off, totals the placeable bytes
    // for the relay; the second uploads them and logs each skipped member once.
    if (!LoaderArchive::TotalSize(installer, downloaded->Path(), total) || !archive.Open(downloaded->Path())) {
        error = Tr("Unable to open Loaders temporary file for reading.\n");
        return false;
    }
    progress.overallTotal = total;
    progress.base = 0;
    progress.speedBase = 0;

    const std::string base = FTPFolderURL(job.settings);
    CCurlClient client;
    client.Open();
    for (ArchiveEntryInfo entry; archive.Next(entry);) {
        const std::string path = InPackageFolder(job.settings, entry.name);
        // lastNow is zeroed per file and, after each successful put, added to base and speedBase,
        // so progress runs on across files. After files of 100 and 50 bytes, base is 150.
        progress.lastNow = 0;
        client.progressLabel = entry.name;
        client.FTPDelete(base, path, true);  // an earlier build's file goes first
        EntryUploadSource source(archive.Data());
        const CURLcode result =
            client.PutFile(base + path, &source, &progress, static_cast<curl_off_t>(entry.size), true);
        // The path is recorded with the installer also when the user stopped during this file.
        if (result == CURLE_OK || result == CURLE_ABORTED_BY_CALLBACK)
            installer.AddFtpCreatedFile(path, false);
        if (result == CURLE_ABORTED_BY_CALLBACK) {
            error = kTransferStopped;
            return true;
        }
        if (result != CURLE_OK) {
            error = Tr("An error occured while uploading the Loaders to the server:\n") + client.GetErrorText();
            return false;
        }
        progress.base += progress.lastNow;
        progress.speedBase += progress.lastNow;
    }
    return true;
}
