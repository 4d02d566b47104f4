#include "transport/FtpBrowserNames.h"

#include "package/EntryNames.h"

std::optional<std::string> NewFolderName(const std::string& entered) {
    std::string name = Trimmed(entered);
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    return name;
}
