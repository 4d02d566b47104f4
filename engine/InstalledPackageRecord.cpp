/*
 * Reads the package archive entry by entry, skipping the data, maps each safe name to its target
 * path and records every parent folder and the entry itself in the log, each path once. Remote
 * paths stay relative to the FTP folder; local ones get the local base in front.
 */
#include "engine/InstalledPackageRecord.h"

#include "engine/Installer.h"
#include "engine/PackageArchive.h"
#include "engine/TargetNames.h"
#include "engine/WorkFolders.h"
#include "package/EntryNames.h"

#include <memory>
#include <optional>
#include <unordered_set>

bool RecordInstalledPackage(Installer& installer, std::string& error) {
    std::unique_ptr<ArchiveReader> reader = MakeArchiveReader(installer.archiveType);
    if (!reader || !OpenPackageArchive(*reader, installer.installFilePath, installer.trailer)) {
        error = "the package archive of the installation file cannot be read";
        return false;
    }
    const InstallSettings settings = installer.Settings();
    // The upload records paths below the FTP folder, the unpacking whole paths.
    const ItemKind kind = settings.isRemote ? ItemKind::FtpServer : ItemKind::LocalDisk;
    const std::string base = settings.isRemote ? "" : LocalBase(settings.localDir);
    std::unordered_set<std::string> recorded;
    // The package folder goes last, after the removal of all it holds.
    if (!settings.packageFolderName.empty())
        recorded.insert(settings.packageFolderName + "/");
    const auto record = [&](const std::string& name, bool isFile, std::uint64_t size) {
        if (recorded.insert(name).second)
            installer.log.MarkDone(installer.log.RecordItem(kind, isFile, base + name, settings, size));
    };
    ArchiveEntryInfo entry;
    while (reader->NextEntry(entry)) {
        reader->SkipEntryData();
        const std::optional<std::string> name = IsSafeArchiveEntryName(entry.name)
                                                    ? ArchiveTargetName(entry.name, settings.packageFolderName)
                                                    : std::nullopt;
        if (!name || name->empty())
            continue;
        // Each prefix up to a slash is a folder: "pkg/a/b.txt" records "pkg/a/" and then the file,
        // "pkg/" being in the set already; the test on slash + 1 leaves a folder entry's own
        // trailing slash to the record below.
        for (std::size_t slash = name->find('/'); slash != std::string::npos && slash + 1 < name->size();
             slash = name->find('/', slash + 1))
            record(name->substr(0, slash + 1), false, 0);
        const bool isFile = !name->ends_with('/');
        record(*name, isFile, isFile ? entry.size : 0);
    }
    if (!settings.packageFolderName.empty())
        installer.AddCreatedFolder(settings.packageFolderName, kKeptFolder, true);
    return true;
}
