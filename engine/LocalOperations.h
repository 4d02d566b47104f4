// The actions of an installation into a local folder. The steps that need
// the web server (Loaders, post-install script) and the configuration files
// (actions 8 and 9) belong to the server layer, whose operations replace
// these for either target. On their own, the web server steps have nothing
// to do without the web server and end the installation with a message
// with it; the configuration file actions fail.
#pragma once

#include "engine/InstallSettings.h"
#include "engine/InstallerOperations.h"

#include <string>

class Installer;

class LocalOperations : public InstallerOperations {
public:
    explicit LocalOperations(Installer& installer) : installer_(installer) {}

    bool UploadPackage(InstallerWorkerThread& worker) override;
    bool InstallLocally(InstallerWorkerThread& worker) override;
    // Makes the work folders and places the test file; reports to the
    // worker's check listener.
    void PreInstallCheck(InstallerWorkerThread& worker) override;
    // The installed files (once the actions page reports), then the test
    // file and every folder the run created.
    bool RemoveInstallation(InstallerWorkerThread& worker) override;
    bool InstallLoaders(InstallerWorkerThread& worker) override;
    // Deletes the work folders and the test file; a failure is a warning
    // (kind 6).
    void Tidy(InstallerWorkerThread& worker) override;
    bool TestHTTPSettings(InstallerWorkerThread& worker) override;
    bool RetrieveConfigFiles(InstallerWorkerThread& worker) override;
    bool SaveConfigFiles(InstallerWorkerThread& worker) override;
    bool RunPostInstallScript(InstallerWorkerThread& worker) override;

    // Deletes the work folder an earlier run of this installation left
    // (leftWorkDirName) with all it holds, and forgets it. False, and
    // logged, when it is still there.
    bool DeleteLeftWorkFolder();
    // Deletes the Loader folder with all it holds, for the removal of an
    // installation. False, and logged, when it is still there.
    bool DeleteLoaderFolder();

protected:
    // The steps of removal and tidying by target. The local forms are here;
    // the FTP forms replace them where the installation goes to a server.
    //
    // Takes away the installed package files, reporting each; `stopped`
    // when the user stopped it.
    virtual bool RemoveInstalledFiles(InstallerWorkerThread& worker, bool& stopped);
    // Deletes the placed files and the created folders (the temporary ones
    // unless `all`). False when any deletion failed.
    virtual bool DeleteCreatedFiles(const InstallSettings& settings, bool all);
    // Asks the web server to delete the files only it can delete
    // (serverCreatedFiles), before the script that does it goes. Nothing to
    // do without the web server steps.
    virtual bool DeleteServerFiles() { return true; }
    // Takes back the Loader folder's write permission for others once the
    // installation is done. A local folder never had it opened.
    virtual void CloseLoaderFolder(const InstallSettings&) {}
    // Deletes a folder with everything in it.
    virtual bool DeleteFolderTree(const InstallSettings& settings, const std::string& relative);

private:
    bool DeleteTreeInTarget(const std::string& relative);
    // True when the web server is not to be used; otherwise a message of
    // kind 5 with `text` and false.
    bool SkipWithoutWebServer(const std::string& text);

    Installer& installer_;
};
