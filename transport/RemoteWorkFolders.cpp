/*
 * Creates and removes the folders an FTP installation works in, and places files in its work
 * folder. Each function works over a client the caller opened, addresses paths relative to
 * FTPFolderURL of the settings, and logs the FTPDisplayURL form. Folders and files made here are
 * recorded in the installer so that removal can find them later; folders that already existed are
 * not recorded. The SITE chmod probe in OpenTmpFolder stores its findings in installer.serverCaps,
 * and CreateLoaderFolder reads chmodWorks from there.
 */
#include "transport/RemoteWorkFolders.h"

#include "engine/FtpModes.h"
#include "engine/Installer.h"
#include "engine/LocalWorkFolders.h"
#include "engine/WorkFolders.h"
#include "package/PackageCatalogue.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

namespace {

// Opens a folder to everyone, so the web server user can write where the FTP user owns the folder.
constexpr const char* kOpenMode = "777";

// Existed is kept apart from Created so that only folders made here are recorded for removal.
enum class Made { Existed, Created, Failed };

// Makes `relative` below `base` unless it can be entered already.
Made EnsureFolder(CCurlClient& client, const std::string& base, const std::string& relative) {
    if (client.FTPCheckDir(base, relative, true) == CURLE_OK)
        return Made::Existed;
    return client.FTPMkDir(base, relative, true) == CURLE_OK ? Made::Created : Made::Failed;
}

// One of the work folders: a new one is listed with its kind.
bool MakeWorkFolder(Installer& installer, CCurlClient& client, const InstallSettings& settings,
                    const std::string& relative, int kind, std::string& error, std::string& lastResponse) {
    const std::string shown = FTPDisplayURL(settings) + relative;
    switch (EnsureFolder(client, FTPFolderURL(settings), relative)) {
    case Made::Existed:
        installer.Log("Directory already exists : " + shown + "\n");
        return true;
    case Made::Created:
        installer.AddCreatedFolder(relative, kind, true);
        return true;
    case Made::Failed:
        break;
    }
    installer.Log("Directory creation failed : " + shown + "\n");
    error = client.GetErrorText();
    lastResponse = client.GetLastResponse();
    return false;
}

// Servers disagree on SITE chmod: some take only a quoted path, others only
// a bare one. The first probe of the run finds out which; later calls just
// open the (new) tmp folder again in the form found.
void OpenTmpFolder(Installer& installer, CCurlClient& client, const std::string& base, const std::string& tmp) {
    ServerCaps& caps = installer.serverCaps;
    // Once tested, the result is reused: a later tmp folder gets chmod only if it worked before,
    // and the result of that call is ignored.
    if (caps.chmodTested) {
        if (caps.chmodWorks)
            client.FTPSetPermission(base, tmp, kOpenMode, true);
        return;
    }
    caps.chmodTested = true;
    // The quoted form is tried first; if it succeeds, quoting stays on for the later chmod calls.
    SetQuoteChmodPaths(true);
    if (client.FTPSetPermission(base, tmp, kOpenMode, true) == CURLE_OK) {
        caps.chmodWorks = true;
        caps.chmodQuoted = true;
        installer.Log("CHMOD successful - using double quotes for path.\n");
        return;
    }
    SetQuoteChmodPaths(false);
    caps.chmodQuoted = false;
    // When neither form works, chmodWorks stays false. The upload then skips its permission pass,
    // and the Loader folder is not opened.
    caps.chmodWorks = client.FTPSetPermission(base, tmp, kOpenMode, true) == CURLE_OK;
    installer.Log(caps.chmodWorks ? "CHMOD successful - not using quotes for path.\n"
                                  : "Unable to set write permission on tmp directory.\n");
}

// A transfer that broke once its data flowed may have left part of the file,
// which nothing records: the removal would then find its folder not empty.
bool MayHaveLeftPart(CURLcode result) {
    return result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR || result == CURLE_PARTIAL_FILE;
}

// Best effort, on a connection of its own so that the failed client keeps
// the server's last reply for the message.
void DeletePart(Installer& installer, const InstallSettings& settings, const std::string& path) {
    installer.Log("Deleting what reached the server of " + FTPDisplayURL(settings) + path + "\n");
    CCurlClient cleaner;
    cleaner.FTPDelete(FTPFolderURL(settings), path, false);
}

}  // namespace

// The package folder is optional (an empty name skips it) and is recorded as kept; work and tmp
// are recorded as work folders. The first failure stops the sequence, so the chmod probe runs only
// when all of them are there.
bool CreateWorkFolders(Installer& installer, const InstallSettings& settings, CCurlClient& client, std::string& error,
                       std::string& lastResponse) {
    const WorkFolders folders = WorkFoldersOf(settings);
    installer.Log(WorkFolderCreationLines(folders, FTPDisplayURL(settings)));
    if (!folders.package.empty() &&
        !MakeWorkFolder(installer, client, settings, folders.package, kKeptFolder, error, lastResponse))
        return false;
    if (!MakeWorkFolder(installer, client, settings, folders.work, kWorkFolder, error, lastResponse) ||
        !MakeWorkFolder(installer, client, settings, folders.tmp, kWorkFolder, error, lastResponse))
        return false;
    OpenTmpFolder(installer, client, FTPFolderURL(settings), folders.tmp);
    // RemoveTmpFolder clears this again after it removes the tmp folder.
    installer.testsDone[kWorkFoldersMade] = true;
    return true;
}

// When no removal is due, that counts as success. When the removal fails, testsDone stays set.
bool RemoveTmpFolder(Installer& installer, const InstallSettings& settings, CCurlClient& client) {
    if (!TmpFolderRemovalDue(installer))
        return true;
    const std::string tmp = WorkFoldersOf(settings).tmp;
    installer.Log("Deleting tmp folder at " + FTPDisplayURL(settings) + tmp + "\n");
    if (client.FTPRmDir(FTPFolderURL(settings), tmp, true) != CURLE_OK) {
        installer.Log("Failed!\n");
        return false;
    }
    installer.testsDone[kWorkFoldersMade] = false;
    return true;
}

// Returns the mkdir result so the caller sees the transfer code. An existing folder returns
// CURLE_OK and is not recorded.
CURLcode CreateModeTestFolder(Installer& installer, const InstallSettings& settings, CCurlClient& client) {
    const std::string base = FTPFolderURL(settings);
    const std::string folder = WorkFoldersOf(settings).modeTest;
    const std::string shown = FTPDisplayURL(settings) + folder;
    if (client.FTPCheckDir(base, folder, true) == CURLE_OK)
        return CURLE_OK;
    installer.Log("Creating modetest directory at: " + shown + "\n");
    const CURLcode result = client.FTPMkDir(base, folder, true);
    if (result == CURLE_OK)
        installer.AddCreatedFolder(folder, kWorkFolder, true);
    else
        installer.Log("Test directory creation failed : " + shown + "\n");
    return result;
}

bool CreateLoaderFolder(Installer& installer, const InstallSettings& settings, CCurlClient& client) {
    const WorkFolders folders = WorkFoldersOf(settings);
    const std::string base = FTPFolderURL(settings);
    const std::string shown = FTPDisplayURL(settings) + folders.loader;
    installer.Log(LoaderFolderCreationLine(folders, FTPDisplayURL(settings)));
    bool existed = false;
    switch (EnsureFolder(client, base, folders.loader)) {
    case Made::Existed:
        installer.Log("Directory already exists : " + shown + "\n");
        // The last argument tells NoteLoaderFolder whether the folder was made here.
        NoteLoaderFolder(installer, folders.loader, false);
        existed = true;
        break;
    case Made::Created:
        NoteLoaderFolder(installer, folders.loader, true);
        break;
    case Made::Failed:
        // A folder that is not there cannot be opened to the web server.
        installer.Log("Creation failed : " + shown + "\n");
        return false;
    }
    // Without chmod the answer rests on the folder's past: one that was there before is expected
    // to be writable, and a new one is not.
    if (!installer.serverCaps.chmodWorks)
        return existed;
    // The chmod result is ignored; true is returned either way.
    client.FTPSetPermission(base, folders.loader, kOpenMode, true);
    return true;
}

CURLcode UploadWorkFile(Installer& installer, const InstallSettings& settings, CCurlClient& client,
                        const NamedBlock& file, bool retry, std::string& error) {
    // Files that are not to be placed return CURLE_OK, so the caller cannot tell them from
    // uploaded ones.
    if (!IsPlaceableScriptFile(installer, file))
        return CURLE_OK;
    // E.g. workPath "w" and the name "t.txt" give "w/t.txt", relative to the FTP folder.
    const std::string path = settings.workPath + "/" + file.name;
    const CURLcode result =
        client.PutBuffer(FTPFolderURL(settings) + path, file.content.data(), file.content.size(), retry, true);
    if (result != CURLE_OK) {
        error = client.GetErrorText();
        // Only a transfer that broke after its data began to flow triggers the cleanup.
        if (MayHaveLeftPart(result))
            DeletePart(installer, settings, path);
        return result;
    }
    // Recorded only after a successful upload, as temporary.
    installer.AddFtpCreatedFile(path, true);
    return CURLE_OK;
}

CURLcode UploadTestFile(Installer& installer, const InstallSettings& settings, CCurlClient& client, bool retry,
                        std::string& error) {
    return UploadWorkFile(installer, settings, client, installer.catalogue.UtilityFile1, retry, error);
}
