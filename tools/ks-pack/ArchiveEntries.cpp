/*
 * Turns a folder walk into archive entries. The recursive walk collects folder-relative names and
 * sorts them, and MakeEntry builds each entry from its lstat data, with the folder itself first
 * under the name root plus "/". Custom modes replace the permission bits that were read, matched
 * by folder-relative name. Any custom mode left unmatched fails the whole call. The first failure
 * stops the work and leaves its text in error.
 */
#include "tools/ks-pack/ArchiveEntries.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Uses lstat, so a symbolic link is judged as itself and not by its target, and is then refused as
// neither file nor folder. Only regular files get a source path and a size; folders keep size 0
// and an empty source path.
std::optional<ArchiveEntry> MakeEntry(const fs::path& path, const std::string& name, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    ArchiveEntry e;
    e.name = name;
    // Keeps the permission bits plus the setuid, setgid and sticky bits, and drops the file type
    // bits.
    e.mode = st.st_mode & 07777;
    e.mtime = st.st_mtime;
    if (S_ISREG(st.st_mode)) {
        e.sourcePath = path.string();
        e.size = static_cast<uint64_t>(st.st_size);
    } else if (!S_ISDIR(st.st_mode)) {
        error = path.string() + " is neither a file nor a folder";
        return std::nullopt;
    }
    return e;
}

}  // namespace

std::optional<std::vector<ArchiveEntry>> CollectEntries(const std::string& folder, const std::string& root,
                                                        const std::map<std::string, std::string>& customModes,
                                                        std::string& error) {
    std::vector<std::pair<std::string, fs::path>> found;  // relative name, path
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // generic_string gives "/" separators; for example, folder "app" with the file app/bin/run
        // gives "bin/run".
        std::string relative = fs::relative(it->path(), folder).generic_string();
        // Folders get a trailing "/" so their names match customModes keys written that way and so
        // IsFolder recognises them. A link to a folder gets no slash and is refused later in
        // MakeEntry.
        if (it->is_directory() && !it->is_symlink())
            relative += '/';
        found.emplace_back(relative, it->path());
    }
    // An error at any step of the walk, including opening the folder, ends the loop and fails the
    // call.
    if (ec) {
        error = "cannot read folder " + folder + ": " + ec.message();
        return std::nullopt;
    }
    // Sorting the relative names puts "a/" before "a/b" and keeps runs stable.
    std::sort(found.begin(), found.end());

    std::vector<ArchiveEntry> entries;
    auto rootEntry = MakeEntry(folder, root + "/", error);
    if (!rootEntry)
        return std::nullopt;
    entries.push_back(*rootEntry);
    // Every custom mode key starts as unused, and each match below erases it, so whatever remains
    // names nothing that was found.
    std::set<std::string> unused;
    for (const auto& [path, mode] : customModes)
        unused.insert(path);
    for (const auto& [relative, path] : found) {
        auto entry = MakeEntry(path, root + "/" + relative, error);
        if (!entry)
            return std::nullopt;
        if (auto custom = customModes.find(relative); custom != customModes.end()) {
            // Manifest loading accepts only one to four octal digits, so "644" parses here to
            // 0644.
            entry->mode = static_cast<uint32_t>(std::stoul(custom->second, nullptr, 8));
            entry->customPermission = true;
            unused.erase(relative);
        }
        entries.push_back(*entry);
    }
    if (!unused.empty()) {
        // Only the first unmatched path, in sorted order, is reported.
        error = "custom permission for " + *unused.begin() + ", which is not in " + folder;
        return std::nullopt;
    }
    return entries;
}
