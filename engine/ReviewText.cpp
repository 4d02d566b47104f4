/*
 * Builds the review text from copies of the installer's settings and server findings: the install
 * type, then the local folder or the FTP connection with whether setting permissions works, then,
 * when the installer uses a web server, the HTTP and PHP findings.
 */
#include "engine/ReviewText.h"

#include "engine/Installer.h"
#include "engine/Translate.h"

namespace {

// Example: 5 and 2 give "5.2"; the PHP line appends the release, so 5, 2 and 17 show "5.2.17".
std::string Version(int major, int minor) { return std::to_string(major) + "." + std::to_string(minor); }

std::string TargetPart(const InstallSettings& s, const ServerCaps& caps) {
    if (!s.isRemote)
        return Tr("Destination Location:\n") + "\t" + s.localDir + s.packageFolderName + "\n\n";
    // The password shows only as one asterisk per character.
    return Tr("FTP settings:\n") + "\t" + Tr("Host:") + "\t\t" + s.ftpHost + ":" + std::to_string(s.ftpPort) + "\n" +
           "\t" + Tr("User:") + "\t\t" + s.ftpUser + "\n" + "\t" + Tr("Password:") + "\t" +
           std::string(s.ftpPassword.size(), '*') + "\n" + "\t" + Tr("Directory:") + "\t\t" + s.ftpDir +
           s.packageFolderName + "\n\n" + Tr("FTP Server Attributes:\n") + "\t" + Tr("Set Permissions:") + "\t" +
           (caps.chmodWorks ? Tr("yes") : Tr("no")) + "\n\n";
}

std::string WebServerPart(const InstallSettings& s, const ServerCaps& caps) {
    std::string loaders;
    // When Loaders are present the line holds their version and a second row, where run-time
    // loading reads "no" if loaderInIni is set and "yes" otherwise; without Loaders it is just
    // "no".
    if (caps.loadersPresent)
        loaders = Version(caps.loaderMajor, caps.loaderMinor) + "\n" + "\t" + Tr("Run-time Loading:") + "\t" +
                  (caps.loaderInIni ? Tr("no") : Tr("yes"));
    else
        loaders = Tr("no");
    return Tr("HTTP Settings:\n") + "\t" + Tr("Directory URL:") + "\t" + s.httpUrl + "\n\n" +
           Tr("Web Server Attributes:\n") + "\t" + Tr("Server Software:") + "\t" + caps.serverSoftware + "\n" + "\n" +
           Tr("Server PHP Attributes:\n") + "\t" + Tr("PHP Version:") + "\t" + Version(caps.phpMajor, caps.phpMinor) +
           "." + std::to_string(caps.phpRelease) + "\n" + "\t" + Tr("Ext Folder:") + "\t" + caps.extensionDir + "\n" +
           "\t" + Tr("Telvane Loaders\n\tInstalled:\t\t") + loaders + "\n";
}

}  // namespace

std::string ReviewText(const Installer& installer) {
    const InstallSettings settings = installer.Settings();
    const ServerCaps caps = installer.serverCaps;
    std::string text = Tr("Installation type:\n") + "\t" +
                       (settings.isRemote ? Tr("Remote install") : Tr("Local install")) + "\n\n" +
                       TargetPart(settings, caps);
    if (installer.useWebServer)
        text += WebServerPart(settings, caps);
    return text;
}
