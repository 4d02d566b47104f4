// The run's plain-text log, the main diagnostic of the installer, and the
// record of every file and folder the installation created, with the settings
// it was created under.
#pragma once

#include "engine/CreatedItem.h"
#include "engine/InstallSettings.h"
#include "engine/UniqueFile.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class InstallerLog {
public:
    // Closes a file that is open and opens `path` afresh, replacing a file of
    // that name. Returns whether it opened.
    bool Open(const std::string& path);
    // Appends `text` as given (callers supply line ends) and flushes at once;
    // nothing when no file is open. Safe from any thread: each call lands as
    // one piece.
    void Write(const std::string& text);
    // The log file's path; empty when none could be opened.
    std::string Path() const;

    // Records an item about to be created (not yet done), writes its line and
    // returns its index for MarkDone. Indices hold until ForgetChanged.
    std::size_t RecordItem(ItemKind kind, bool isFile, const std::string& path, const InstallSettings& settings,
                           std::uint64_t size);
    void MarkDone(std::size_t index);
    // Whether an item of that kind with exactly that path was really created.
    bool HasCreated(ItemKind kind, const std::string& path) const;
    // Whether some item of that kind was created under other settings than
    // `settings`: for the FTP server the account and folder, for the local
    // disk the folder.
    bool SettingsChanged(ItemKind kind, const InstallSettings& settings) const;
    // Drops the items SettingsChanged counts, keeping the order of the rest.
    void ForgetChanged(ItemKind kind, const InstallSettings& settings);
    std::vector<CreatedItem> ItemsOfKind(ItemKind kind) const;

    // The whole log as it is on disk; false when there is no log to read.
    bool ReadAll(std::string& text) const;
    // Copies the log into a private temporary folder and opens the copy with
    // the desktop's viewer. Returns whether the copy was made; the copy stays.
    bool View() const;

private:
    mutable std::mutex fileMutex_;  // guards file_ and path_
    UniqueFile file_;
    std::string path_;

    mutable std::mutex recordMutex_;  // guards created_
    std::vector<CreatedItem> created_;
};
