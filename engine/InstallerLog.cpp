/*
 * Keeps the run's log file and a record of the items the installation creates, each behind its own
 * mutex, so writing the file never holds the record and the reverse. An item is recorded before it
 * is made and marked done once made; HasCreated counts only done items, while SettingsChanged and
 * ForgetChanged count every item of the kind and compare the settings stored with it against the
 * current ones. ReadAll and View both read the file through ReadInChunks, and View hands the
 * desktop a copy rather than the live log.
 */
#include "engine/InstallerLog.h"

#include "engine/PrivateTempFile.h"
#include "platform/Shell.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>

namespace {

// ReadAll reads in larger pieces than the copy made for View; both sizes only bound each fread,
// not the file.
constexpr std::size_t kReadChunk = 8192;
constexpr std::size_t kCopyChunk = 1024;

// For the FTP server any change of folder, host, password, user or port counts; for the local disk
// only the folder. A kind not listed here never differs, so ForgetChanged never drops its items.
bool SettingsDiffer(ItemKind kind, const InstallSettings& a, const InstallSettings& b) {
    switch (kind) {
    case ItemKind::FtpServer:
        return a.ftpDir != b.ftpDir || a.ftpHost != b.ftpHost || a.ftpPassword != b.ftpPassword ||
               a.ftpUser != b.ftpUser || a.ftpPort != b.ftpPort;
    case ItemKind::LocalDisk:
        return a.localDir != b.localDir;
    }
    return false;
}

// Only items of the asked kind are compared, so a local-disk query never touches FTP items.
bool CreatedUnderOtherSettings(const CreatedItem& item, ItemKind kind, const InstallSettings& settings) {
    return item.kind == kind && SettingsDiffer(kind, item.settings, settings);
}

// Hands the file's bytes to `take` piece by piece; false when the file cannot
// be read or `take` fails.
bool ReadInChunks(const std::string& path, std::size_t chunkSize,
                  const std::function<bool(const char* data, std::size_t size)>& take) {
    // The "e" flag is the glibc request for close-on-exec, so the handle is not inherited by
    // programs started later, such as the viewer.
    const UniqueFile file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return false;
    std::string chunk(chunkSize, '\0');
    // fread returns 0 both at end of file and on error; ferror below tells them apart. An empty
    // file never calls `take` and yields true.
    while (const std::size_t size = std::fread(chunk.data(), 1, chunk.size(), file.get()))
        if (!take(chunk.data(), size))
            return false;
    return !std::ferror(file.get());
}

// The copy keeps the log's own name so the viewer shows which run it is.
// Returns the copy's path, empty when it could not be made.
std::string CopyToPrivateTempFile(const std::string& logPath) {
    // The copy gets the log's file name inside a private temporary folder.
    std::optional<PrivateTempFile> copy =
        PrivateTempFile::Create(std::filesystem::path(logPath).filename().string());
    if (!copy ||
        !ReadInChunks(logPath, kCopyChunk, [&](const char* data, std::size_t size) { return copy->Write(data, size); }))
        return {};
    return copy->Path();
}

}  // namespace

// The old file is closed and the path cleared before the new open, so after a failed open Path is
// empty and Write does nothing. Mode "w" truncates an existing file of that name.
bool InstallerLog::Open(const std::string& path) {
    std::lock_guard lock(fileMutex_);
    file_.reset();
    path_.clear();
    file_.reset(std::fopen(path.c_str(), "we"));
    if (file_)
        path_ = path;
    return file_ != nullptr;
}

void InstallerLog::Write(const std::string& text) {
    // Workers and the main thread write at once; the lock keeps each text in
    // one piece in the file.
    std::lock_guard lock(fileMutex_);
    // Text written before Open succeeds is dropped, not buffered.
    if (!file_)
        return;
    std::fwrite(text.data(), 1, text.size(), file_.get());
    // Flushing every text keeps the file on disk complete for ReadAll and View, which open it
    // separately.
    std::fflush(file_.get());
}

std::string InstallerLog::Path() const {
    std::lock_guard lock(fileMutex_);
    return path_;
}

std::size_t InstallerLog::RecordItem(ItemKind kind, bool isFile, const std::string& path,
                                     const InstallSettings& settings, std::uint64_t size) {
    // The index is taken under recordMutex_ because other threads may push at the same time; Write
    // then locks fileMutex_ on its own, so lines of concurrent calls may reach the file in another
    // order than their indices.
    std::size_t index = 0;
    {
        std::lock_guard lock(recordMutex_);
        created_.push_back(CreatedItem{.done = false, .isFile = isFile, .path = path, .kind = kind, .size = size,
                                       .settings = settings});
        index = created_.size() - 1;
    }
    // For example, kind value 0, path "a/b" and size 12 give "0 a/b 12 bytes CONTEXT : " followed
    // by LogContext's text and a line end.
    Write(std::to_string(static_cast<int>(kind)) + " " + path + " " + std::to_string(size) +
          " bytes CONTEXT : " + LogContext(settings) + "\n");
    return index;
}

// An index out of range is ignored. ForgetChanged erases items and shifts later ones down, so an
// index kept across it can mark another item.
void InstallerLog::MarkDone(std::size_t index) {
    std::lock_guard lock(recordMutex_);
    if (index < created_.size())
        created_[index].done = true;
}

// Items recorded but never marked done do not count.
bool InstallerLog::HasCreated(ItemKind kind, const std::string& path) const {
    std::lock_guard lock(recordMutex_);
    return std::ranges::any_of(created_, [&](const CreatedItem& item) {
        return item.done && item.kind == kind && item.path == path;
    });
}

// Unlike HasCreated, items not yet marked done count as well.
bool InstallerLog::SettingsChanged(ItemKind kind, const InstallSettings& settings) const {
    std::lock_guard lock(recordMutex_);
    return std::ranges::any_of(
        created_, [&](const CreatedItem& item) { return CreatedUnderOtherSettings(item, kind, settings); });
}

void InstallerLog::ForgetChanged(ItemKind kind, const InstallSettings& settings) {
    std::lock_guard lock(recordMutex_);
    std::erase_if(created_, [&](const CreatedItem& item) { return CreatedUnderOtherSettings(item, kind, settings); });
}

// Returns copies, so the caller can go through them without the lock while workers keep recording.
std::vector<CreatedItem> InstallerLog::ItemsOfKind(ItemKind kind) const {
    std::lock_guard lock(recordMutex_);
    std::vector<CreatedItem> items;
    std::ranges::copy_if(created_, std::back_inserter(items), [&](const CreatedItem& item) { return item.kind == kind; });
    return items;
}

// The path is taken under fileMutex_, but the file is read through a separate handle; because each
// Write flushes, the text read runs up to the last completed Write.
bool InstallerLog::ReadAll(std::string& text) const {
    text.clear();
    return ReadInChunks(Path(), kReadChunk, [&](const char* data, std::size_t size) {
        text.append(data, size);
        return true;
    });
}

// The viewer gets a copy, so writes after this call do not reach what it shows. True only means
// the copy exists; whether the shell opened it is not checked.
bool InstallerLog::View() const {
    const std::string path = Path();
    if (path.empty())
        return false;
    const std::string copyPath = CopyToPrivateTempFile(path);
    if (copyPath.empty())
        return false;
    platform::OpenWithShell(copyPath);
    return true;
}
