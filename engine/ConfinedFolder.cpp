/*
 * Creates folders and files below one opened root, opening each path component relative to the one
 * above without following links. OpenParent turns a relative path into an open descriptor for its
 * parent and the last name; MakeFolder and CreateFile then act on that name through the *at calls.
 * The chain of open parents is kept between calls and reused as far as the new path's leading
 * components match.
 */
#include "engine/ConfinedFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Splits on "/" and drops empty parts, so "a//b/" gives {"a", "b"} and "" gives none.
std::vector<std::string> Components(const std::string& relative) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end > start)
            parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

ConfinedFolder::ConfinedFolder(const std::string& path)
    : root_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!root_)
        openError_ = errno;
}

int ConfinedFolder::OpenParent(const std::string& relative, std::string& leaf, int& error) {
    if (!root_) {
        error = openError_;
        return -1;
    }
    std::vector<std::string> parts = Components(relative);
    if (parts.empty()) {
        error = EINVAL;
        return -1;
    }
    leaf = parts.back();
    parts.pop_back();

    // Keeps the leading open folders the new path shares: after "a/b/x", the path "a/c/y" keeps
    // "a" and opens only "c" below it.
    std::size_t shared = 0;
    while (shared < chain_.size() && shared < parts.size() && chain_[shared].name == parts[shared])
        ++shared;
    chain_.resize(shared);
    for (std::size_t i = shared; i < parts.size(); ++i) {
        const int above = chain_.empty() ? root_.get() : chain_.back().fd.get();
        platform::UniqueFd folder(openat(above, parts[i].c_str(), kFolderFlags));
        if (!folder) {
            // A link in the way reports ELOOP (or ENOTDIR); either way it is
            // not a folder of ours.
            error = errno;
            // The chain is emptied so the next call starts again from the root.
            chain_.clear();
            return -1;
        }
        chain_.push_back({parts[i], std::move(folder)});
    }
    return chain_.empty() ? root_.get() : chain_.back().fd.get();
}

ConfinedFolder::Made ConfinedFolder::MakeFolder(const std::string& relative, int& error) {
    std::string leaf;
    const int parent = OpenParent(relative, leaf, error);
    if (parent < 0)
        return Made::Failed;
    if (mkdirat(parent, leaf.c_str(), 0777) == 0)
        return Made::Created;
    if (errno != EEXIST) {
        error = errno;
        return Made::Failed;
    }
    // After EEXIST the name is examined without following a link, so a link, even one to a folder,
    // counts as not a folder.
    struct stat existing {};
    if (fstatat(parent, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return Made::Failed;
    }
    if (!S_ISDIR(existing.st_mode)) {
        error = ENOTDIR;
        return Made::Failed;
    }
    return Made::Existed;
}

platform::UniqueFd ConfinedFolder::CreateFile(const std::string& relative, int& error) {
    std::string leaf;
    const int parent = OpenParent(relative, leaf, error);
    if (parent < 0)
        return platform::UniqueFd();
    // O_NOFOLLOW on the last name makes a link in its place fail instead of being written through.
    platform::UniqueFd file(openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file)
        error = errno;
    return file;
}
