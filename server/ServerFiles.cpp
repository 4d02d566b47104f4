/*
 * Every recorded path is escaped and joined with ':', with no leading separator, into one
 * delete-files request. The request is sent with retries over a setup script built for this call.
 */
#include "server/ServerFiles.h"

#include "engine/Installer.h"
#include "engine/UrlText.h"
#include "server/SetupScript.h"

bool DeleteServerFiles(Installer& installer) {
    if (installer.serverCreatedFiles.empty())
        return true;
    std::string paths;
    for (const std::string& path : installer.serverCreatedFiles)
        paths += (paths.empty() ? "" : ":") + EscapeURLPart(path);
    SetupScript script(installer.Settings(), installer.catalogue.SetupScript.name, installer.setupKey);
    std::string reply;
    return script.Send("?cmd=delete-files&paths=" + paths, reply, true) == CURLE_OK;
}
