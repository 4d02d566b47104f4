/*
 * Reads and writes one installation's values under a subkey of the package key named by its
 * location identifier, through the platform settings backend. LoadInstallation copies a target's
 * values into the installer after checking its package folder name. Save writes the installer's
 * current target back, including the step markers mapped by kSteps and the FTP mode.
 * ListInstallations, the version readers and RemoveInstallation work on the same keys.
 */
#include "engine/SettingsStore.h"

#include "engine/FtpModes.h"
#include "engine/Installer.h"
#include "engine/LocationId.h"
#include "package/EntryNames.h"
#include "package/PackageCatalogue.h"

namespace {

// Stored as 1 for passive and 0 for active; a missing value counts as passive.
constexpr const char* kPassiveMode = "FTP passive mode";
constexpr const char* kLeftWorkFolder = "work_dir_name";
// Saved step markers and the entries of stepDone they hold; entry 1 is never saved.
constexpr std::pair<const char*, int> kSteps[] = {{"step: package_uploaded", 0},
                                                  {"step: product_verified", 2},
                                                  {"step: post_install_script", 3},
                                                  {"step: product_configured", 4}};

}  // namespace

SettingsStore::SettingsStore(Installer& installer, const archive& catalogue, platform::SettingsBackend& backend)
    : installer_(installer), catalogue_(catalogue), backend_(backend) {}

std::string SettingsStore::PackageKey() const {
    return "Software\\Telvane\\Kitsmithy\\" + catalogue_.PackageIdText() + "\\" + catalogue_.packageName;
}

std::string SettingsStore::TargetKey(const std::string& identifier) const { return PackageKey() + "\\" + identifier; }

// A missing value reads as an empty string.
std::string SettingsStore::Text(const std::string& identifier, const char* name) const {
    return backend_.ReadText(TargetKey(identifier), name).value_or("");
}

int64_t SettingsStore::Number(const std::string& identifier, const char* name, int64_t fallback) const {
    return backend_.ReadNumber(TargetKey(identifier), name).value_or(fallback);
}

std::vector<std::string> SettingsStore::ListInstallations() const { return backend_.Subkeys(PackageKey()); }

InstallSettings SettingsStore::ReadSettings(const std::string& identifier) const {
    InstallSettings s;
    s.ftpHost = Text(identifier, "ftp_host");
    s.ftpDir = Text(identifier, "ftp_dir");
    s.ftpUser = Text(identifier, "ftp_user");
    s.ftpPort = static_cast<int>(Number(identifier, "ftp_port", 21));
    s.packageFolderName = Text(identifier, "package_folder_name");
    s.httpUrl = Text(identifier, "http_url");
    s.localDir = Text(identifier, "local_dir");
    // Any value but "local", a missing one included, counts as a remote target.
    s.isRemote = Text(identifier, "install_type") != "local";
    // Web use is not stored on its own: it follows from a non-empty URL, which Save writes empty
    // when the web server is not used.
    s.useWebServer = !s.httpUrl.empty();
    return s;
}

std::array<bool, 4> SettingsStore::ReadStepMarkers(const std::string& identifier) const {
    std::array<bool, 4> markers{};
    // A missing marker reads as 0, so an unsaved step counts as not done.
    for (size_t i = 0; i < markers.size(); ++i)
        markers[i] = Number(identifier, kSteps[i].first, 0) != 0;
    return markers;
}

bool SettingsStore::LoadInstallation(const std::string& identifier) {
    const InstallSettings s = ReadSettings(identifier);
    // The settings file is outside input like any other.
    const std::optional<std::string> folder = ValidPackageFolderName(s.packageFolderName);
    // Checked before any field is assigned, so a rejected target leaves the installer as it was.
    if (!folder)
        return false;
    installer_.ftpHost = s.ftpHost;
    installer_.ftpDir = s.ftpDir;
    installer_.ftpUser = s.ftpUser;
    installer_.ftpPort = s.ftpPort;
    installer_.packageFolderName = *folder;
    installer_.httpUrl = s.httpUrl;
    installer_.localDir = s.localDir;
    installer_.isRemote = s.isRemote;
    installer_.useWebServer = s.useWebServer;
    const std::array<bool, 4> markers = ReadStepMarkers(identifier);
    for (size_t i = 0; i < markers.size(); ++i)
        installer_.stepDone[static_cast<size_t>(kSteps[i].second)] = markers[i];
    // Passive is the default, and only a stored 0 turns active mode on.
    SetFTPActiveMode(Number(identifier, kPassiveMode, 1) == 0);
    // Deleted by a later run: only a name this program gives.
    const std::string left = Text(identifier, kLeftWorkFolder);
    // Any other name, a missing one included, is replaced by an empty string.
    installer_.leftWorkDirName = IsWorkFolderName(left) ? left : "";
    return true;
}

// The identifier comes from the installer's current settings, so it names the same subkey that
// Save writes.
std::string SettingsStore::ProductVersion() const { return ProductVersion(LocationIdentifier(installer_.Settings())); }

std::string SettingsStore::ProductVersion(const std::string& identifier) const {
    return Text(identifier, "product_version");
}

bool SettingsStore::Save() {
    const InstallSettings s = installer_.Settings();
    const std::string key = TargetKey(LocationIdentifier(s));
    // Each write runs only if all before it succeeded; the first failure skips the rest and makes
    // Save return false, while earlier values stay written.
    bool ok = backend_.WriteText(key, "kitsmithy_version", catalogue_.packagerVersion) &&
              backend_.WriteText(key, "product_version", catalogue_.productVersion) &&
              backend_.WriteNumber(key, kPassiveMode, FTPActiveMode() ? 0 : 1);
    for (const auto& [name, entry] : kSteps)
        ok = ok && backend_.WriteNumber(key, name, installer_.stepDone[static_cast<size_t>(entry)] ? 1 : 0);
    return ok && backend_.WriteText(key, "ftp_host", s.ftpHost) && backend_.WriteText(key, "ftp_dir", s.ftpDir) &&
           backend_.WriteText(key, "ftp_user", s.ftpUser) && backend_.WriteNumber(key, "ftp_port", s.ftpPort) &&
           backend_.WriteText(key, "package_folder_name", s.packageFolderName) &&
           backend_.WriteText(key, "http_url", s.useWebServer ? s.httpUrl : "") &&
           backend_.WriteText(key, "local_dir", s.localDir) &&
           backend_.WriteText(key, "install_type", s.isRemote ? "remote" : "local") &&
           backend_.WriteText(key, kLeftWorkFolder, installer_.leftWorkDirName);
}

bool SettingsStore::RemoveInstallation(const std::string& identifier) {
    // Deletes the target's whole subkey, settings and step markers alike.
    return backend_.DeleteKey(TargetKey(identifier));
}
