#include "server/ConfigFiles.h"

#include "engine/ConfinedFolder.h"
#include "engine/Installer.h"
#include "engine/Translate.h"
#include "package/EntryNames.h"
#include "platform/FileDescriptor.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRetrieveFailed = 9;
constexpr int kSaveFailed = 10;
constexpr int kPasswordRefusedOnSave = 242;
constexpr int kPasswordRefusedOnRetrieve = 243;
constexpr std::size_t kReadBlock = 8192;

// One FTP connection per file, closed on every way out of its step. A
// client that could not open fails its first operation, which reports it.
class FileConnection {
public:
    FileConnection() { client.Open(); }
    ~FileConnection() { client.Close(); }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    CCurlClient client;
};

void Send(Installer& installer, int kind, const std::string& text) {
    if (!text.empty())
        installer.Log(text + "\n");
    installer.stepProgress.OnMessage(kind, text, false, false, -1);
}

// The editor works on text: what follows a zero byte is not part of it.
std::string UpToZeroByte(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// The file's path below the FTP folder or the local folder: the package
// folder, then the package's path with "\" read as "/". Without a package
// folder name the path stands alone, so that it never becomes an absolute
// one in a SITE chmod.
std::string TargetPath(const std::string& packageFolderName, const std::string& path) {
    std::string relative = packageFolderName.empty() ? path : packageFolderName + "/" + path;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

// A path from the package that would leave the package folder is never
// followed, on the server or on disk.
std::optional<std::string> SafeTargetPath(Installer& installer, int failureKind, const InstallSettings& settings,
                                          const std::string& path) {
    if (IsSafeArchiveEntryName(path))
        return TargetPath(settings.packageFolderName, path);
    Send(installer, failureKind,
         WithValue(Tr("The configuration file '%s' does not lie inside the package folder."), path));
    return std::nullopt;
}

// The whole file, read in blocks; nothing when it cannot be opened or read
// as a regular file.
std::optional<std::string> ReadLocalFile(const std::string& name) {
    const platform::UniqueFd in(open(name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!in || fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string bytes;
    char block[kReadBlock];
    for (;;) {
        const ssize_t count = read(in.get(), block, sizeof block);
        if (count == 0)
            return bytes;
        if (count < 0 && errno != EINTR)
            return std::nullopt;
        if (count > 0)
            bytes.append(block, static_cast<std::size_t>(count));
    }
}

bool RetrieveRemote(Installer& installer, const InstallSettings& settings, const std::string& relative,
                    ConfigFile& file) {
    const std::string folderUrl = FTPFolderURL(settings);
    FileConnection connection;
    CCurlClient& client = connection.client;
    std::string text;
    if (client.GetWithProgress(folderUrl + relative, nullptr, text, true) == CURLE_OK) {
        file.contents = UpToZeroByte(text);
        return true;
    }
    if (client.Condition() == FtpCondition::PasswordIncorrect) {
        Send(installer, kPasswordRefusedOnRetrieve, "");
        return false;
    }
    // Tell a server that cannot be reached from a package folder that is gone.
    const std::string failure =
        Tr("An error occured while retrieving the configuration files:\n") + client.GetErrorText();
    if (client.FTPCheckDir(folderUrl, "/", true) != CURLE_OK)
        Send(installer, kRetrieveFailed,
             Tr("An error occured while connecting to the FTP server:\n") + client.GetErrorText());
    else if (client.FTPCheckDir(folderUrl, settings.packageFolderName, true) != CURLE_OK)
        Send(installer, kRetrieveFailed,
             WithValue(Tr("The package folder '%s'\ncould not be found on the FTP server.\n\nIt may be necessary to "
                          "reinstall the application."),
                       settings.packageFolderName));
    else
        Send(installer, kRetrieveFailed, failure);
    return false;
}

bool RetrieveLocal(Installer& installer, const InstallSettings& settings, const std::string& relative,
                   ConfigFile& file) {
    const std::string name = settings.localDir + relative;
    std::error_code ec;
    if (fs::status(name, ec).type() == fs::file_type::not_found) {
        Send(installer, kRetrieveFailed, Tr("Configuration file not found at:\n") + name);
        return false;
    }
    const std::optional<std::string> bytes = ReadLocalFile(name);
    if (!bytes) {
        Send(installer, kRetrieveFailed, Tr("Unable to open configuration file at:\n") + name);
        return false;
    }
    file.contents = UpToZeroByte(*bytes);
    return true;
}

enum class Saved { Written, Failed, Stop };

Saved SaveRemote(Installer& installer, const InstallSettings& settings, const std::string& relative,
                 const std::string& text, const std::string& mode, ConfigFile& file) {
    const std::string folderUrl = FTPFolderURL(settings);
    FileConnection connection;
    CCurlClient& client = connection.client;
    if (client.PutBuffer(folderUrl + relative, text.data(), text.size(), true, true) != CURLE_OK) {
        if (client.Condition() == FtpCondition::PasswordIncorrect) {
            Send(installer, kPasswordRefusedOnSave, "");
            return Saved::Stop;
        }
        Send(installer, kSaveFailed,
             Tr("There was an error saving the configuration files:\n") + client.GetErrorText());
        return Saved::Failed;
    }
    // A server that refuses the mode still has the file: the save stands.
    if (!mode.empty())
        client.FTPSetPermission(folderUrl, relative, mode, true);
    file.contents = text;
    return Saved::Written;
}

// Written through the target folder without following links, as the
// installation wrote the package: a link in the package folder cannot send
// the text elsewhere.
Saved SaveLocal(Installer& installer, const InstallSettings& settings, const std::string& relative,
                const std::string& text, ConfigFile& file) {
    const std::string name = settings.localDir + relative;
    ConfinedFolder target(settings.localDir);
    int error = 0;
    platform::UniqueFd out = target.CreateFile(relative, error);
    if (!out) {
        Send(installer, kSaveFailed, Tr("Unable to open configuration file for writing at:\n") + name);
        return Saved::Stop;
    }
    if (!platform::WriteAll(out.get(), text) || !out.Close()) {
        Send(installer, kSaveFailed, Tr("There was an error saving the configuration files:\n") + std::strerror(errno));
        return Saved::Failed;
    }
    file.contents = text;
    return Saved::Written;
}

}  // namespace

bool RetrieveConfigFiles(Installer& installer) {
    const InstallSettings settings = installer.Settings();
    for (ConfigFile& file : installer.catalogue.configFiles) {
        const std::optional<std::string> relative =
            SafeTargetPath(installer, kRetrieveFailed, settings, file.path);
        if (!relative)
            return false;
        const bool read = settings.isRemote ? RetrieveRemote(installer, settings, *relative, file)
                                            : RetrieveLocal(installer, settings, *relative, file);
        if (!read)
            return false;
    }
    return true;
}

bool SaveConfigFiles(Installer& installer, const std::vector<std::string>& texts) {
    const InstallSettings settings = installer.Settings();
    std::vector<ConfigFile>& files = installer.catalogue.configFiles;
    const std::vector<std::string>& modes = installer.catalogue.configFileModes;
    // The modes are the package's by position: with a count that does not
    // match, none can be trusted to belong to its file.
    const bool setModes = modes.size() == texts.size();
    bool result = true;
    for (std::size_t i = 0; i < files.size() && i < texts.size(); ++i) {
        const std::optional<std::string> relative = SafeTargetPath(installer, kSaveFailed, settings, files[i].path);
        if (!relative) {
            result = false;
            continue;
        }
        const std::string mode = setModes ? modes[i] : "";
        const Saved saved = settings.isRemote ? SaveRemote(installer, settings, *relative, texts[i], mode, files[i])
                                              : SaveLocal(installer, settings, *relative, texts[i], files[i]);
        if (saved == Saved::Stop)
            return false;
        result = result && saved == Saved::Written;
    }
    return result;
}
