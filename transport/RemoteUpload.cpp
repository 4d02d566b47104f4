/*
 * Uploads the package to the FTP server through one PackageUpload, which opens its own client for
 * the whole run and picks a route by archive kind. Zip packages, and tar.gz packages the server
 * cannot unpack, go file by file through the upload pool. Otherwise the pool first lays out a
 * writable tree of empty files, then the archive is sent in one piece from its section of the
 * installation file and the setup script unpacks it. The pool items gathered on the way feed the
 * permission pass, which runs only where chmod was found to work. Failures found here are logged
 * and reported through Fail before false is returned.
 */
#include "transport/RemoteUpload.h"

#include "engine/ChangedSettings.h"
#include "engine/Installer.h"
#include "engine/PackageArchive.h"
#include "engine/Translate.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"
#include "transport/InstallerPool.h"
#include "transport/RemoteRemoval.h"
#include "transport/SectionUploadSource.h"
#include "transport/SetupScriptChannel.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kUploadError = 0;
constexpr int kStepWritableTree = 13;
constexpr int kStepArchiveUpload = 14;
constexpr int kStepPermissions = 160;
// Set once the archive is on the server and unpacked, so a later run skips both the archive
// transfer and the file pass.
constexpr std::size_t kArchiveExtracted = 1;  // stepDone entry
// Bytes per file; it only picks the wording of the log line, e.g. an average of 30000 is logged as
// large.
constexpr int64_t kLargeAverage = 20480;
constexpr const char* kArchiveName = "archive.tar.gz";

// One upload run. It keeps its own copy of the settings taken at construction, so every step
// addresses the same FTP folder. folderUrl_ is built from settings_ in the initialiser list, which
// works because settings_ is declared before it. client_ is opened at the start of Run and closed
// at its end, and the other methods use it only in between.
class PackageUpload {
public:
    PackageUpload(Installer& installer, InstallerWorkerThread& worker, SetupScriptChannel& script)
        : installer_(installer), worker_(worker), script_(script), settings_(installer.Settings()),
          folderUrl_(FTPFolderURL(settings_)) {}

    bool Run();

private:
    void LogAverageSize();
    bool UploadFiles(std::vector<PoolItem>& items, bool writableTree);
    std::unique_ptr<ArchiveReader> OpenArchive();
    bool UploadArchive();
    bool SetPackagePermissions(const std::vector<PoolItem>& items, bool all);
    void Fail(const std::string& logLine, const std::string& text);

    Installer& installer_;
    InstallerWorkerThread& worker_;
    SetupScriptChannel& script_;
    const InstallSettings settings_;
    const std::string folderUrl_;
    CCurlClient client_;
};

bool PackageUpload::Run() {
    installer_.Log("Upload Package\n");
    client_.Open();
    // A copy of what was done before this run; the live array is updated below once the archive is
    // unpacked, and the decision to skip UploadArchive must rest on the earlier state.
    const std::array<bool, 5> stepDone = installer_.stepDone;
    const ServerCaps caps = installer_.serverCaps;
    LogAverageSize();

    bool ok = true;
    std::vector<PoolItem> items;
    switch (installer_.archiveType) {
    case ArchiveKind::Zip:
        // Nothing on the server unpacks zip, and zip carries no permissions.
        installer_.Log("Upload Package :: Zip Compression - will upload uncompressed\n");
        ok = UploadFiles(items, false);
        break;
    case ArchiveKind::TarGz: {
        installer_.Log("Upload Package :: GZip Compression\n");
        bool asArchive = false;
        // The archive route needs all four: gzip on the server, the web server in use, a web
        // server that can append to files the FTP daemon made, and a catalogue that asks for
        // archive upload.
        if (caps.gzipOk && settings_.useWebServer) {
            installer_.Log("Upload Package :: Server supports GZip!\n");
            asArchive = caps.webCanAppend && installer_.catalogue.uploadAsArchive;
        }
        if (asArchive) {
            installer_.Log("Web Server can append to FTPd files. We may upload the archive compressed\n");
            installer_.stepProgress.OnStep(kStepWritableTree);
            ok = UploadFiles(items, true);
            if (ok) {
                installer_.stepProgress.OnStep(kStepArchiveUpload);
                // Short-circuits, so an archive that an earlier run already extracted is not
                // uploaded again.
                ok = stepDone[kArchiveExtracted] || UploadArchive();
            }
            if (ok)
                installer_.stepDone[kArchiveExtracted] = true;
        } else {
            installer_.Log("Upload package uncompressed.\n");
            ok = UploadFiles(items, false);
        }
        // The archive route sets every item (AllPermissions), because the writable tree left
        // folders at 777 and files at 666; the file route sets only those that differ from the
        // server's default.
        if (ok && caps.chmodWorks)
            ok = SetPackagePermissions(items, asArchive);
        break;
    }
    // Nothing is uploaded, and ok stays true.
    case ArchiveKind::Unknown:
        break;
    }
    client_.Close();
    return ok;
}

void PackageUpload::LogAverageSize() {
    const int64_t files = installer_.catalogue.itemCount;
    const int64_t bytes = installer_.catalogue.byteCount;
    // Guarded so that an empty catalogue or a zero byte count gives 0 instead of a division by
    // zero; e.g. 100 files of 3000000 bytes give 30000.
    const int64_t average = files > 0 && bytes > 0 ? bytes / files : 0;
    char line[96];
    std::snprintf(line, sizeof line, "upload_as_archive: %i\n", installer_.catalogue.uploadAsArchive ? 1 : 0);
    installer_.Log(line);
    std::snprintf(line, sizeof line, average > kLargeAverage ? "Average size: %i: large.\n" : "Average size: %i: small.\n",
                  static_cast<int>(average));
    installer_.Log(line);
}

// Makes a reader for the archive kind and opens it at the package's section of the installation
// file. On either failure it reports the path, offset and size, filled into the translated text,
// and returns null.
std::unique_ptr<ArchiveReader> PackageUpload::OpenArchive() {
    std::unique_ptr<ArchiveReader> reader = MakeArchiveReader(installer_.archiveType);
    if (reader && OpenPackageArchive(*reader, installer_.installFilePath, installer_.trailer))
        return reader;
    const std::string text =
        WithValue(WithValue(WithValue(Tr("Unable to open package.\nFile: %s\nPosition: %i\nSize: %i"),
                                      installer_.installFilePath),
                            std::to_string(installer_.trailer.archiveOffset())),
                  std::to_string(installer_.trailer.archiveSize()));
    Fail("Error uploading package : " + text + "\n", text);
    return nullptr;
}

bool PackageUpload::UploadFiles(std::vector<PoolItem>& items, bool writableTree) {
    // First offers to remove what an earlier installation put on the server; the removal's own
    // result and stop flag are not used here.
    OfferRemovalOfChangedFiles(installer_, worker_, ItemKind::FtpServer, settings_, [&] {
        bool stopped = false;
        RemoveInstalledFiles(installer_, worker_, installer_.removalProgress, stopped);
    });

    // Reads the catalogue; this pass leaves the reader at the archive's end, so the data pass
    // below needs a second, fresh reader.
    std::unique_ptr<ArchiveReader> catalogueReader = OpenArchive();
    if (!catalogueReader)
        return false;
    CFTPPool pool(PoolSetupFor(installer_, installer_.stepProgress));
    const PublishedPool published(worker_, pool);
    pool.FillFromCatalogue(*catalogueReader);
    // Items are handed back even when the file pass is skipped, so the permission pass still gets
    // them.
    items = pool.Items();
    catalogueReader.reset();
    if (installer_.stepDone[kArchiveExtracted])
        return true;  // the archive is on the server already

    std::unique_ptr<ArchiveReader> reader = OpenArchive();
    if (!reader)
        return false;
    pool.SetArchive(reader.get());
    TransferProgressRelay& progress = installer_.uploadProgress;
    progress.overallTotal = pool.TotalBytes();
    // The counters restart at 0 with the total set to this pool's bytes, so progress covers this
    // transfer alone.
    progress.base = progress.speedBase = progress.lastNow = 0;
    installer_.archiveItemCount = pool.FileCount();
    installer_.archiveTotalBytes = pool.TotalBytes();
    // A file is deleted before its upload only when the FTP server cannot overwrite and the
    // package folder already existed, so old copies may be in the way.
    const bool deleteFirst = !installer_.serverCaps.ftpCanOverwrite && installer_.packageFolderExists;
    return pool.Run(PoolThreadCount(installer_), folderUrl_, settings_, ItemKind::FtpServer, writableTree,
                    deleteFirst);
}

// Puts the archive into the tmp folder under workPath, asks the setup script to unpack it into the
// package folder, then deletes the uploaded archive. Each failure stops the sequence.
bool PackageUpload::UploadArchive() {
    // E.g. workPath "w" gives "w/tmp/archive.tar.gz", relative to the FTP folder.
    const std::string remoteFile = settings_.workPath + "/tmp/" + kArchiveName;
    installer_.Log("Uploading tar.gz package to " + FTPDisplayURL(settings_) + remoteFile + "\n");
    const int64_t size = installer_.trailer.archiveSize();
    SectionUploadSource source(installer_.installFilePath, installer_.trailer.archiveOffset(), size);
    // A single transfer: item 0 of 1, labelled with the archive name.
    client_.progressIndex = 0;
    client_.progressCount = 1;
    client_.progressLabel = kArchiveName;
    TransferProgressRelay& progress = installer_.uploadProgress;
    progress.base = progress.speedBase = progress.lastNow = 0;
    progress.overallTotal = size;
    {
        // Scoped to the transfer alone; it ends before the script request.
        const StoppableRelay stoppable(progress, worker_);
        if (client_.PutFile(folderUrl_ + remoteFile, &source, &progress, size, true) != CURLE_OK)
            return false;
    }

    // The script gets the path tmp/archive.tar.gz and the package folder name, each URL-escaped.
    const std::string command = "?cmd=extract-tar-gz&path=" + EscapeURLPart(std::string("tmp/") + kArchiveName) +
                                "&archive-package-folder-name=" + EscapeURLPart(installer_.catalogue.packageFolderName);
    installer_.Log("Extracting remote package. URL: " + script_.DisplayURL() + command + "\n");
    std::string reply;
    if (script_.Send(command, reply, true) != CURLE_OK) {
        const std::string error = script_.LastErrorText();
        Fail("Error uploading package : " + error + "\n", error);
        return false;
    }
    // Any body but exactly OK counts as a failed extraction, and that body goes to the log.
    if (reply != "OK") {
        Fail("Error extracting package , Response:\n" + reply + "\n\n",
             Tr("An error was encountered while trying to extract the package archive."));
        return false;
    }
    // A failed deletion fails the upload even though the package was unpacked, so stepDone is not
    // set.
    if (client_.FTPDelete(folderUrl_, remoteFile, true) != CURLE_OK) {
        const std::string error = client_.GetErrorText();
        Fail("Error deleting temp file: " + error + "\n", error);
        return false;
    }
    return true;
}

// Builds a new pool for the job; `all` chooses AllPermissions over Permissions.
bool PackageUpload::SetPackagePermissions(const std::vector<PoolItem>& items, bool all) {
    installer_.Log("Setting package permissions\n");
    installer_.stepProgress.OnStep(kStepPermissions);
    CFTPPool pool(PoolSetupFor(installer_, installer_.stepProgress));
    const PublishedPool published(worker_, pool);
    return pool.RunJob(PoolThreadCount(installer_), folderUrl_, items,
                       all ? PoolMode::AllPermissions : PoolMode::Permissions);
}

// Logs the line and shows the text to the user as message kind 0.
void PackageUpload::Fail(const std::string& logLine, const std::string& text) {
    installer_.Log(logLine);
    installer_.stepProgress.OnMessage(kUploadError, text, false, false, -1);
}

}  // namespace

// A new PackageUpload on each call, so each run has its own client and its own copy of the
// settings.
bool UploadPackage(Installer& installer, InstallerWorkerThread& worker, SetupScriptChannel& script) {
    return PackageUpload(installer, worker, script).Run();
}
