/*
 * Routes each installation step either to the engine's local operations or to the server and
 * transport helpers. Steps run by a worker read the installer's own settings through Remote(),
 * while the deletion steps go by the settings they are handed. Remote deletions and the
 * loader-folder permission each open an FTP client of their own and close it afterwards. Upload,
 * HTTP test, loaders, configuration files, post-install script and server-file deletion always go
 * to the server helpers, whatever the target.
 */
#include "app/InstallationOperations.h"

#include "engine/Installer.h"
#include "server/ConfigFiles.h"
#include "server/HttpSettingsTest.h"
#include "server/LoaderInstallation.h"
#include "server/LoaderRequirements.h"
#include "server/PostInstallScript.h"
#include "server/RemotePreInstallCheck.h"
#include "server/ServerFiles.h"
#include "server/SetupScript.h"
#include "transport/CurlClient.h"
#include "transport/RemoteRemoval.h"
#include "transport/RemoteUpload.h"

namespace {

// Reported to the removal progress just before a remote removal starts; a local removal does not
// report it here.
constexpr int kRemoteRemovalStep = 3;

// `deletion` over an FTP client of its own, opened and closed around it.
template <typename Deletion>
bool OnOwnClient(Deletion deletion) {
    CCurlClient client;
    client.Open();
    const bool deleted = deletion(client);
    // The client is closed whatever the deletion returned, and the deletion's result is returned
    // only after the close.
    client.Close();
    return deleted;
}

}  // namespace

bool InstallationOperations::Remote() const { return installer_.Settings().isRemote; }

bool InstallationOperations::UploadPackage(InstallerWorkerThread& worker) {
    // The setup script is built from the installer's settings, the catalogue's setup-script name
    // and the run's setup key, and is handed to the free upload function together with the worker.
    SetupScript script(installer_.Settings(), installer_.catalogue.SetupScript.name, installer_.setupKey);
    return ::UploadPackage(installer_, worker, script);
}

void InstallationOperations::PreInstallCheck(InstallerWorkerThread& worker) {
    if (Remote())
        RunRemotePreInstallCheck(installer_, worker);
    else
        LocalOperations::PreInstallCheck(worker);
}

bool InstallationOperations::TestHTTPSettings(InstallerWorkerThread& worker) {
    return ::TestHTTPSettings(installer_, worker);
}

bool InstallationOperations::InstallLoaders(InstallerWorkerThread& worker) {
    // The loaders are installed only through CheckLoaderRequirements, which gets the installation
    // as a callback; whether it calls it is decided there, and its result is what this step
    // returns.
    return CheckLoaderRequirements(installer_, [&] { return ::InstallLoaders(installer_, worker); });
}

bool InstallationOperations::RetrieveConfigFiles(InstallerWorkerThread&) { return ::RetrieveConfigFiles(installer_); }

bool InstallationOperations::SaveConfigFiles(InstallerWorkerThread& worker) {
    return ::SaveConfigFiles(installer_, worker.arguments().configTexts);
}

bool InstallationOperations::RunPostInstallScript(InstallerWorkerThread&) {
    return ::RunPostInstallScript(installer_);
}

bool InstallationOperations::RemoveInstalledFiles(InstallerWorkerThread& worker, bool& stopped) {
    if (!Remote())
        return LocalOperations::RemoveInstalledFiles(worker, stopped);
    // Reported on the same progress object that the remote removal is then given to update.
    installer_.removalProgress.OnStep(kRemoteRemovalStep);
    return ::RemoveInstalledFiles(installer_, worker, installer_.removalProgress, stopped);
}

bool InstallationOperations::DeleteCreatedFiles(const InstallSettings& settings, bool all) {
    if (!settings.isRemote)
        return LocalOperations::DeleteCreatedFiles(settings, all);
    return OnOwnClient(
        [&](CCurlClient& client) { return DeleteRemoteCreatedFiles(installer_, client, settings, all); });
}

bool InstallationOperations::DeleteFolderTree(const InstallSettings& settings, const std::string& relative) {
    if (!settings.isRemote)
        return LocalOperations::DeleteFolderTree(settings, relative);
    return OnOwnClient(
        [&](CCurlClient& client) { return DeleteRemoteFolderTree(installer_, client, settings, relative); });
}

bool InstallationOperations::DeleteServerFiles() { return ::DeleteServerFiles(installer_); }

// Only a remote installation has anything to do here: locally it returns at once, without calling
// the base class.
void InstallationOperations::CloseLoaderFolder(const InstallSettings& settings) {
    if (!settings.isRemote)
        return;
    CCurlClient client;
    client.Open();
    SetLoaderFolderPermission(installer_, settings, client);
    client.Close();
}
