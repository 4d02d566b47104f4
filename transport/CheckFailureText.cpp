/*
 * Turns a failed pre-install check into user text. CheckFailureText prefers the condition's stock
 * message, and CapabilityFailureText picks a message from the first capability the server lacks,
 * tested in the order create folder, upload, delete file, then remove folder. Every string passes
 * through Tr for translation.
 */
#include "transport/CheckFailureText.h"

#include "engine/ServerCaps.h"
#include "engine/Translate.h"

std::string CheckFailureText(FtpCondition condition, const std::string& message) {
    const std::string conditionText = FTPErrorMessage(condition);
    // An empty condition text means there is no stock message, so the caller's message is shown.
    return conditionText.empty() ? message : conditionText;
}

std::string CapabilityFailureText(const ServerCaps& caps, FtpCondition condition, const std::string& serverText) {
    // The tail quoting the server's last reply is built once and appended to every message except
    // the one for an upload that could not connect.
    const std::string tail = "\n\n" + Tr("Last response from FTP server:\n") + serverText;
    if (!caps.ftpCanCreateFolder)
        return Tr("Unable to create a folder on the FTP server.\n") +
               Tr("Please check the FTP user has write permissions in the target folder.") + tail;
    const std::string checkPermissions = Tr("Please check permissions on the target FTP server.");
    if (!caps.ftpCanUpload) {
        // A connection failure during upload points at connection settings and firewalls instead
        // of permissions, and quotes no server reply.
        if (condition == FtpCondition::CannotConnect)
            return Tr("The connection failed while trying to transfer a file,\nalthough creation of a temporary "
                      "folder was possible.\n\n") +
                   Tr("Please check connection settings.\n\n") +
                   Tr("It is possible a firewall is preventing the FTP connection.");
        return Tr("This program was unable to upload a file to the FTP server,\nalthough creation of a temporary "
                  "folder was possible.\n") +
               checkPermissions + tail;
    }
    if (!caps.ftpCanDelete)
        return Tr("Unable to delete a temporary file on the FTP server,\nalthough creation of a temporary "
                  "folder\nand uploading of a test file was possible.\n") +
               checkPermissions + tail;
    // Reached only when the folder could be created and a file uploaded and deleted, so the
    // remaining failure is removing the folder.
    return Tr("Unable to delete a temporary folder on the FTP server.\n") + checkPermissions + tail;
}
