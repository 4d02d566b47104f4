/*
 * Checks that an identifier names a remembered installation, loads its settings into the
 * installer, and for a server target gets the FTP password.
 */
#include "app/ks-install/EarlierInstallation.h"

#include "app/ks-install/TerminalInput.h"
#include "engine/Installer.h"
#include "engine/SettingsStore.h"
#include "package/PackageCatalogue.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string text) {
    // Taking unsigned char keeps toupper defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

bool LoadEarlierInstallation(SettingsStore& store, Installer& installer, const std::string& identifier,
                             std::string& error) {
    // The identifier is compared and loaded upper-cased, so "ab12" finds a listed "AB12".
    const std::string upper = Upper(identifier);
    const std::vector<std::string> known = store.ListInstallations();
    if (std::find(known.begin(), known.end(), upper) == known.end()) {
        error = "no earlier installation of " + installer.catalogue.packageName + " has the identifier " +
                identifier + " (ks-install --list shows them)";
        return false;
    }
    if (!store.LoadInstallation(upper)) {
        error = "the saved settings of " + upper + " name no valid package folder";
        return false;
    }
    // isRemote comes from the settings just loaded, so the password is asked for only after the
    // load.
    if (!installer.isRemote)
        return true;
    const std::optional<std::string> password = AskFtpPassword(installer.ftpUser, installer.ftpHost);
    if (!password) {
        error = "the FTP password is not known: set KS_FTP_PASSWORD or run on a terminal";
        return false;
    }
    installer.ftpPassword = *password;
    return true;
}
