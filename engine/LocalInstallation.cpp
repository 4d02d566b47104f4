#include "engine/LocalInstallation.h"

#include "engine/ConfinedFolder.h"
#include "engine/ChangedSettings.h"
#include "engine/Installer.h"
#include "engine/LocalRemoval.h"
#include "engine/PackageArchive.h"
#include "engine/ReadAheadArchive.h"
#include "engine/SystemError.h"
#include "engine/TargetNames.h"
#include "engine/Translate.h"
#include "engine/WorkFolders.h"
#include "package/EntryNames.h"
#include "package/TarEntryCounter.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <unordered_set>

namespace {

constexpr std::size_t kChunkSize = 8192;
constexpr int kLocalCode = 2;

// What one progress report tells about the file being written.
struct FileProgress {
    std::int64_t currentDone = 0;
    std::int64_t currentTotal = 0;
    std::int64_t overallDone = 0;
    std::string fileName;
    int index = 0;  // files written before this one
};

// One attempt at writing the archive below the local base.
class Unpacking {
public:
    Unpacking(Installer& installer, InstallerWorkerThread& worker, const InstallSettings& settings)
        : installer_(installer), worker_(worker), settings_(settings), base_(LocalBase(settings.localDir)),
          target_(base_) {}

    // False on failure or stop; every archive reader is closed on return.
    bool Run();
    // Sends the failure that ended Run, if one did. Only now, with the
    // archive free, may the user's Retry start the next attempt at once.
    void ReportFailure();

private:
    bool Open(ArchiveReader& reader);
    // A zip's central directory lists its entries at once: counted first.
    bool CountEntries(ArchiveReader& reader);
    // A tar.gz takes a whole inflate to count: that runs on another thread
    // beside the writing pass (TarSection's single slot stays with the
    // writing reader, so the count reads the tar without libtar).
    void StartCounting();
    // True once the totals are in place; waits for the count only if told.
    bool TotalsKnown(bool wait);
    void StoreTotals(std::int64_t bytes, int entries);
    bool WriteEntries(std::unique_ptr<ArchiveReader> reader);
    void CollectDonePaths();
    bool Unpack(ArchiveReader& reader, const ArchiveEntryInfo& entry);
    bool MakeFolders(const std::string& name);
    bool WriteFile(ArchiveReader& reader, const ArchiveEntryInfo& entry, const std::string& name);
    // Copies the entry's data into `file` chunk by chunk; false on a write
    // error (kept for ReportFailure) or a stop.
    bool CopyData(EntryDataReader& data, int file, const ArchiveEntryInfo& entry, const std::string& name,
                  std::uint64_t& copied);
    // Reports carry the totals; until they are known a report is held back
    // instead (the latest one only), so the user sees the first progress a
    // little later, never a wrong one.
    void Report(const FileProgress& progress);
    void Send(const FileProgress& progress);
    bool FailToWrite(int error);
    // The walk ended on damage after the entry named (none: at once).
    bool FailDamaged(const std::string& lastName);
    bool Fail(const std::string& text);

    Installer& installer_;
    InstallerWorkerThread& worker_;
    const InstallSettings& settings_;
    const std::string base_;
    ConfinedFolder target_;

    std::int64_t totalBytes_ = 0;
    int entryCount_ = 0;
    bool totalsKnown_ = false;
    // The tar.gz count; std::async's future waits for its thread when it
    // goes, so no path leaves the thread running.
    std::future<TarEntryCount> counting_;
    std::optional<FileProgress> held_;
    std::int64_t overallDone_ = 0;
    int filesWritten_ = 0;
    std::unordered_set<std::string> foldersMet_;  // relative folder names met in this attempt
    std::unordered_set<std::string> donePaths_;   // local paths the record holds as done
    std::array<char, kChunkSize> chunk_{};
    std::string failure_;  // for the user; empty after a stop
};

bool Unpacking::Run() {
    std::unique_ptr<ArchiveReader> reader = MakeArchiveReader(installer_.archiveType);
    if (!reader) {
        installer_.Log("The package archive is of no known kind; nothing unpacked.\n");
        return false;
    }
    if (installer_.archiveType == ArchiveKind::TarGz)
        StartCounting();
    else if (!CountEntries(*reader))
        return false;
    const bool written = WriteEntries(std::move(reader));
    TotalsKnown(true);  // a later removal reports against them, even after a failure
    // The last report may have been held back: the progress still ends complete.
    if (written && held_)
        Send(*held_);
    return written;
}

bool Unpacking::Open(ArchiveReader& reader) {
    if (OpenPackageArchive(reader, installer_.installFilePath, installer_.trailer))
        return true;
    installer_.Log("Error in archive::OpenSection \n");
    return Fail(Tr("Unable to read the package archive."));
}

// Files and folders alike, for exact overall progress.
bool Unpacking::CountEntries(ArchiveReader& reader) {
    if (!Open(reader))
        return false;
    std::int64_t bytes = 0;
    int entries = 0;
    ArchiveEntryInfo entry;
    std::string lastName;
    while (reader.NextEntry(entry)) {
        bytes += static_cast<std::int64_t>(entry.size);
        ++entries;
        reader.SkipEntryData();
        lastName = entry.name;
    }
    const bool damaged = reader.StoppedOnError();
    reader.Close();
    if (damaged)
        return FailDamaged(lastName);
    StoreTotals(bytes, entries);
    return true;
}

// Where no thread can be had, the count runs when the totals are first
// waited for, after the writing pass.
void Unpacking::StartCounting() {
    counting_ = std::async(std::launch::async | std::launch::deferred, CountTarEntries, installer_.installFilePath,
                           installer_.trailer.archiveOffset(), installer_.trailer.archiveSize());
}

bool Unpacking::TotalsKnown(bool wait) {
    if (totalsKnown_)
        return true;
    if (!wait && counting_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    const TarEntryCount count = counting_.get();
    StoreTotals(static_cast<std::int64_t>(count.bytes), count.entries);
    return true;
}

void Unpacking::StoreTotals(std::int64_t bytes, int entries) {
    totalBytes_ = bytes;
    entryCount_ = entries;
    totalsKnown_ = true;
    installer_.archiveTotalBytes = totalBytes_;
    installer_.archiveItemCount = entryCount_;
}

bool Unpacking::WriteEntries(std::unique_ptr<ArchiveReader> reader) {
    // Decoding the next entries overlaps with writing the current one.
    ReadAheadArchive archive(std::move(reader));
    if (!Open(archive))
        return false;
    CollectDonePaths();
    ArchiveEntryInfo entry;
    std::string lastName;
    while (archive.NextEntry(entry)) {
        if (!Unpack(archive, entry))
            return false;
        lastName = entry.name;
    }
    if (archive.StoppedOnError())
        return FailDamaged(lastName);
    archive.Close();
    return true;
}

// Only this worker adds local items while it runs, so the record's done
// paths can be taken once and kept up to date here.
void Unpacking::CollectDonePaths() {
    for (const CreatedItem& item : installer_.log.ItemsOfKind(ItemKind::LocalDisk))
        if (item.done)
            donePaths_.insert(item.path);
}

bool Unpacking::Unpack(ArchiveReader& reader, const ArchiveEntryInfo& entry) {
    const std::optional<std::string> target =
        IsSafeArchiveEntryName(entry.name) ? ArchiveTargetName(entry.name, settings_.packageFolderName) : std::nullopt;
    if (!target) {
        // It would land outside the package folder (or nowhere sensible).
        installer_.Log("Skipped unsafe archive entry: " + entry.name + "\n");
        overallDone_ += static_cast<std::int64_t>(entry.size);
        return true;
    }
    const std::string& name = *target;
    if (name.empty())
        return true;
    if (!MakeFolders(name))
        return false;
    return name.back() == '/' || WriteFile(reader, entry, name);
}

// Every "/" after the first character ends a folder of the name.
bool Unpacking::MakeFolders(const std::string& name) {
    for (std::size_t slash = name.find('/', 1); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = name.substr(0, slash + 1);
        if (!foldersMet_.insert(folder).second)
            continue;
        const std::string path = base_ + folder;
        if (donePaths_.contains(path))
            continue;
        if (!worker_.Checkpoint())
            return false;
        int error = 0;
        switch (target_.MakeFolder(folder, error)) {
        case ConfinedFolder::Made::Created:
            installer_.log.MarkDone(installer_.log.RecordItem(ItemKind::LocalDisk, false, path, settings_, 0));
            donePaths_.insert(path);
            break;
        case ConfinedFolder::Made::Existed:
            break;
        case ConfinedFolder::Made::Failed:
            return Fail(Tr("The following error occured when creating a package folder:\n") + SystemErrorText(error));
        }
    }
    return true;
}

bool Unpacking::WriteFile(ArchiveReader& reader, const ArchiveEntryInfo& entry, const std::string& name) {
    const std::string path = base_ + name;
    if (donePaths_.contains(path)) {
        overallDone_ += static_cast<std::int64_t>(entry.size);
        reader.SkipEntryData();
        return true;
    }
    int error = 0;
    platform::UniqueFd file = target_.CreateFile(name, error);
    if (!file)
        return FailToWrite(error);
    // Recorded once it exists, so that a removal finds exactly what was made.
    const std::size_t item = installer_.log.RecordItem(ItemKind::LocalDisk, true, path, settings_, entry.size);

    EntryDataReader* data = reader.EntryData();
    std::uint64_t copied = 0;
    if (data && !CopyData(*data, file.get(), entry, name, copied))
        return false;
    if (copied < entry.size) {
        // A damaged archive ends the data early; a short file is no success.
        installer_.Log("The package archive ended inside " + entry.name + "\n");
        return Fail(Tr("Unable to read the package archive."));
    }
    if (!file.Close())
        return FailToWrite(errno);
    if (!data)
        return true;  // left empty and not done: a later attempt writes it again
    installer_.log.MarkDone(item);
    donePaths_.insert(path);
    ++filesWritten_;
    return true;
}

bool Unpacking::CopyData(EntryDataReader& data, int file, const ArchiveEntryInfo& entry, const std::string& name,
                         std::uint64_t& copied) {
    FileProgress progress{0, static_cast<std::int64_t>(entry.size), 0, FileNameOf(name), filesWritten_};
    while (const std::size_t got = data.Read(chunk_.data(), chunk_.size())) {
        if (!platform::WriteAll(file, std::string_view(chunk_.data(), got)))
            return FailToWrite(errno);
        copied += got;
        overallDone_ += static_cast<std::int64_t>(got);
        if (!worker_.Checkpoint())
            return false;
        progress.currentDone = static_cast<std::int64_t>(copied);
        progress.overallDone = overallDone_;
        Report(progress);
    }
    return true;
}

void Unpacking::Report(const FileProgress& progress) {
    if (!TotalsKnown(false)) {
        held_ = progress;
        return;
    }
    held_.reset();
    Send(progress);
}

void Unpacking::Send(const FileProgress& progress) {
    installer_.localProgress.OnTransferProgress(kLocalCode, progress.currentDone, progress.overallDone,
                                                progress.currentTotal, totalBytes_, progress.overallDone,
                                                progress.fileName, progress.index, entryCount_);
}

bool Unpacking::FailToWrite(int error) {
    return Fail(Tr("The following error occured while trying to write a package file to disk:\n") +
                SystemErrorText(error));
}

bool Unpacking::FailDamaged(const std::string& lastName) {
    installer_.Log(lastName.empty() ? std::string("The package archive is damaged before its first entry\n")
                                    : "The package archive is damaged after entry " + lastName + "\n");
    return Fail(Tr("Unable to read the package archive."));
}

// The user sees the text once the archive is closed; the log keeps it too.
bool Unpacking::Fail(const std::string& text) {
    installer_.Log(text + "\n");
    failure_ = text;
    return false;
}

void Unpacking::ReportFailure() {
    if (!failure_.empty())
        installer_.localProgress.OnMessage(kLocalCode, failure_, false, false, -1);
}

}  // namespace

bool InstallLocally(Installer& installer, InstallerWorkerThread& worker) {
    const InstallSettings settings = installer.Settings();
    OfferRemovalOfChangedFiles(installer, worker, ItemKind::LocalDisk, settings,
                               [&] { RemoveLocalFiles(installer, worker, nullptr); });
    Unpacking unpacking(installer, worker, settings);
    if (unpacking.Run())
        return true;
    unpacking.ReportFailure();
    return false;
}
