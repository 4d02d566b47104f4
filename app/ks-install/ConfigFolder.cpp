/*
 * Moves package configuration files between memory and a folder on disk. Both directions first
 * turn every file's path into a name below the folder through NamesInFolder, so one bad path stops
 * the call before any file is touched. Writing goes through a ConfinedFolder opened on the folder,
 * making parent folders as needed and giving each file mode 0600. Reading uses std::filesystem and
 * yields one optional text per file, in the order of `files`.
 */
#include "app/ks-install/ConfigFolder.h"

#include "engine/ConfinedFolder.h"
#include "package/EntryNames.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFile = 0600;

// Each file's name below the folder; false with `error` set at the first
// path that would leave it.
bool NamesInFolder(const std::string& folder, const std::vector<ConfigFile>& files, std::vector<std::string>& names,
                   std::string& error) {
    for (const ConfigFile& file : files) {
        if (!IsSafeArchiveEntryName(file.path)) {
            error = "the configuration file \"" + file.path + "\" would lie outside " + folder;
            return false;
        }
        // Backslashes become slashes only after the entry-name check, so "conf\db.ini" is written
        // as "conf/db.ini" and MakeParents sees its folder.
        std::string name = file.path;
        std::replace(name.begin(), name.end(), '\\', '/');
        names.push_back(std::move(name));
    }
    return true;
}

// The folders above `name`, top first.
bool MakeParents(ConfinedFolder& target, const std::string& name, int& error) {
    // For "a/b/c.ini" this makes "a", then "a/b"; only a Made::Failed result stops the loop.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        if (target.MakeFolder(name.substr(0, slash), error) == ConfinedFolder::Made::Failed)
            return false;
    }
    return true;
}

bool WritePrivateFile(ConfinedFolder& target, const std::string& name, const std::string& bytes, int& error) {
    if (!MakeParents(target, name, error))
        return false;
    platform::UniqueFd out = target.CreateFile(name, error);
    if (!out)
        return false;
    // Setting the mode on the open descriptor gives 0600 whatever the umask is; errno then holds
    // the reason of whichever of the three calls failed.
    if (fchmod(out.get(), kPrivateFile) != 0 || !platform::WriteAll(out.get(), bytes) || !out.Close()) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace

bool WriteConfigFolder(const std::string& folder, const std::vector<ConfigFile>& files,
                       std::vector<std::string>& written, std::string& error) {
    std::vector<std::string> names;
    if (!NamesInFolder(folder, files, names, error))
        return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return false;
    }
    ConfinedFolder target(folder);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string file = (fs::path(folder) / names[i]).string();
        // When the folder could not be opened, its error is reported here, so the first file
        // already fails with that reason.
        int failure = target.OpenError();
        if (failure != 0 || !WritePrivateFile(target, names[i], files[i].contents, failure)) {
            error = "cannot write " + file + ": " + std::strerror(failure);
            return false;
        }
        // On a later failure `written` still lists the files made so far.
        written.push_back(file);
    }
    return true;
}

bool ReadConfigFolder(const std::string& folder, const std::vector<ConfigFile>& files,
                      std::vector<std::optional<std::string>>& texts, std::string& error) {
    std::vector<std::string> names;
    if (!NamesInFolder(folder, files, names, error))
        return false;
    for (const std::string& name : names) {
        const fs::path file = fs::path(folder) / name;
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        // A missing file is not an error: it yields an empty optional in its place. Any other
        // status problem falls to the regular-file test below and fails the read.
        if (status.type() == fs::file_type::not_found) {
            texts.emplace_back();
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        if (!fs::is_regular_file(status) || !in) {
            error = "cannot read " + file.string();
            return false;
        }
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Reaching the end of the file is the normal stop, so only bad() counts as a read error.
        if (in.bad()) {
            error = "cannot read " + file.string();
            return false;
        }
        texts.emplace_back(std::move(text));
    }
    return true;
}
