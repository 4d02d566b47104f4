#include "server/ScriptFiles.h"

#include "engine/Installer.h"
#include "engine/LocalWorkFolders.h"
#include "engine/SystemError.h"
#include "package/PackageCatalogue.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

bool PlaceScriptFile(Installer& installer, const InstallSettings& settings, CCurlClient& client,
                     const NamedBlock& file, std::string& error) {
    if (!settings.isRemote) {
        int failure = 0;
        if (PlaceLocalWorkFile(installer, settings, file, failure))
            return true;
        error = SystemErrorText(failure);
        return false;
    }
    if (!IsPlaceableScriptFile(installer, file))
        return true;
    const std::string path = settings.workPath + "/" + file.name;
    if (client.PutBuffer(FTPFolderURL(settings) + path, file.content.data(), file.content.size(), true, true) !=
        CURLE_OK) {
        error = client.GetErrorText();
        return false;
    }
    installer.AddFtpCreatedFile(path, true);
    return true;
}

bool WriteUtilityFile2(Installer& installer, const InstallSettings& settings, CCurlClient& client, std::string& error,
                       std::string& logText) {
    if (!settings.isRemote)
        return WriteLocalScriptFiles(installer, settings, error, logText);
    return PlaceScriptFile(installer, settings, client, installer.catalogue.UtilityFile2, error) &&
           PlaceScriptFile(installer, settings, client, installer.SetupKeyFile(), error);
}
