// A folder in which no symbolic link can redirect what we create. Every
// component of a path below it is opened without following links, so a link
// planted inside the target (by a package or by anyone else) cannot send a
// folder or file we create to another place. The folder itself is taken as
// the user named it; names with ".." are the callers' to refuse.
#pragma once

#include "platform/FileDescriptor.h"

#include <string>
#include <vector>

class ConfinedFolder {
public:
    explicit ConfinedFolder(const std::string& path);
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    // 0 when the folder could be opened, otherwise the error number.
    int OpenError() const { return openError_; }

    enum class Made { Created, Existed, Failed };
    // Makes the last folder of the "/"-separated `relative` path; the folders
    // above it must exist. A folder already there counts as Existed; a file
    // or link there fails with ENOTDIR. `error` is set on failure.
    Made MakeFolder(const std::string& relative, int& error);
    // Creates the file `relative`, or empties the file already there, for
    // writing. A link in its place is refused. Invalid with `error` set on
    // failure.
    platform::UniqueFd CreateFile(const std::string& relative, int& error);

private:
    // The folder holding the last component of `relative`, and that
    // component. The descriptor stays owned here until the next call; -1
    // with `error` set when a folder on the way is missing or not a real
    // folder.
    int OpenParent(const std::string& relative, std::string& leaf, int& error);

    struct OpenFolder {
        std::string name;
        platform::UniqueFd fd;
    };

    platform::UniqueFd root_;
    int openError_ = 0;
    // The folders from the root down to the last parent used, kept open:
    // archives list a folder's entries together, so the next path mostly
    // shares all or most of them.
    std::vector<OpenFolder> chain_;
};
