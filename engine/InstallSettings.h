// A copy of the connection settings that an operation takes at its start, so
// that the pages may go on changing the installer context meanwhile.
#pragma once

#include <string>

struct InstallSettings {
    bool isRemote = true;
    bool useWebServer = true;
    std::string packageFolderName;
    std::string ftpHost;
    std::string ftpUser;
    std::string ftpPassword;
    std::string ftpDir;  // relative to the account's home, "/"-separated, ends in "/" unless empty
    int ftpPort = 21;
    std::string httpUrl = "http://";
    std::string httpUser;
    std::string httpPassword;
    std::string localDir;
    std::string workPath;         // unescaped work path
    std::string workPathEscaped;  // the same with the package folder name escaped, for addresses
    std::string utilityFile1Name;
    std::string setupScriptName;
};

// "ftpHost<TAB>ftpPort<TAB>httpUrl<TAB>localDir": how the log names the
// settings an item was created under. Carries no password.
std::string LogContext(const InstallSettings& s);
