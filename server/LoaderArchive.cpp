/*
 * Narrows a gzip-compressed tar to the members that lie inside the Loader folder. The reader
 * covers the whole file as one section. Next both skips the other members and, when asked, logs
 * them, so the size count and the placing walk see the same members.
 */
#include "server/LoaderArchive.h"

#include "engine/Installer.h"
#include "package/EntryNames.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr const char* kLoaderFolderPrefix = "telvane/";
}  // namespace

bool IsLoaderMemberName(const std::string& name) {
    // For example "telvane/x.so" passes. "telvane/" fails the length test, "telvane/lib/" the
    // trailing slash and "lib/x.so" the prefix.
    return IsSafeArchiveEntryName(name) && name.starts_with(kLoaderFolderPrefix) &&
           name.size() > std::string(kLoaderFolderPrefix).size() && !name.ends_with('/');
}

bool LoaderArchive::Open(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && reader_.Open(path, 0, static_cast<int64_t>(size));
}

bool LoaderArchive::Next(ArchiveEntryInfo& info) {
    while (reader_.NextEntry(info)) {
        if (info.name.ends_with('/'))
            continue;  // folders are made on the way to their files
        if (IsLoaderMemberName(info.name))
            return true;
        if (logSkipped_)
            installer_.Log("Skipped Loader archive entry outside the Loader folder: " + info.name + "\n");
    }
    return false;
}

bool LoaderArchive::TotalSize(Installer& installer, const std::string& path, int64_t& total) {
    LoaderArchive archive(installer, false);  // the walk that places them tells
    if (!archive.Open(path))
        return false;
    total = 0;
    for (ArchiveEntryInfo info; archive.Next(info);)
        total += static_cast<int64_t>(info.size);
    return true;
}
