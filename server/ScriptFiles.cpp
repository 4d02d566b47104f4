/*
 * Picks disk or FTP by settings.isRemote. Local files go through the local work-folder helpers,
 * whose numeric failure becomes readable text. Remote files are uploaded over the caller's client
 * and succeed only on CURLE_OK.
 */
#include "server/ScriptFiles.h"

#include "engine/Installer.h"
#include "engine/LocalWorkFolders.h"
#include "engine/SystemError.h"
#include "package/PackageCatalogue.h"
#include "transport/RemoteWorkFolders.h"

bool PlaceScriptFile(Installer& installer, const InstallSettings& settings, CCurlClient& client,
                     const NamedBlock& file, std::string& error) {
    if (!settings.isRemote) {
        int failure = 0;
        if (PlaceLocalWorkFile(installer, settings, file, failure))
            return true;
        error = SystemErrorText(failure);
        return false;
    }
    return UploadWorkFile(installer, settings, client, file, true, error) == CURLE_OK;
}

bool WriteUtilityFile2(Installer& installer, const InstallSettings& settings, CCurlClient& client, std::string& error,
                       std::string& logText) {
    if (!settings.isRemote)
        return WriteLocalScriptFiles(installer, settings, error, logText);
    // The two uploads run in order and && stops at the first failure, so the setup key is not sent
    // when the second utility file fails; logText stays untouched on this path.
    return PlaceScriptFile(installer, settings, client, installer.catalogue.UtilityFile2, error) &&
           PlaceScriptFile(installer, settings, client, installer.SetupKeyFile(), error);
}
