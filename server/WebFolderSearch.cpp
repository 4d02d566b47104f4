#include "server/WebFolderSearch.h"

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "transport/CurlClient.h"

namespace {

constexpr int kSearchStep = 84;

// A host "ftp.example.com" serves the web as "example.com".
std::string WebHostOf(const std::string& ftpHost) {
    const std::size_t ftp = ftpHost.find("ftp");
    return ftp == std::string::npos ? ftpHost : ftpHost.substr(std::min(ftp + 4, ftpHost.size()));
}

// The first base address that answers, or empty; a stop ends the search.
std::string ReachableBase(const std::string& host, InstallerWorkerThread& worker) {
    const std::string candidates[] = {"http://" + host, "http://www." + host, "http://ns." + host};
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        if (i > 0 && !worker.Checkpoint())
            return {};
        if (TestURLReachable(candidates[i]))
            return candidates[i];
    }
    return {};
}

// Whether the first utility file at `url` answers the ping.
bool PingAnswers(const std::string& url) {
    CCurlClient client;
    std::string reply;
    return client.Get(url + "?cmd=ping", reply, false) == CURLE_OK && reply == "pong";
}

}  // namespace

bool TestURLReachable(const std::string& url) {
    CCurlClient client;
    std::string reply;
    const CURLcode result = client.Get(url + "/TELVANE_INSTALLER_URLTEST", reply, true);
    return result != CURLE_COULDNT_RESOLVE_HOST && result != CURLE_COULDNT_CONNECT &&
           result != CURLE_OPERATION_TIMEDOUT;
}

void FindWebFolder(Installer& installer, InstallerWorkerThread& worker, CCheckListener& listener) {
    const InstallSettings settings = installer.Settings();
    if (!settings.isRemote) {
        listener.OnCheckDone(false);
        return;
    }
    listener.OnCheckProgress(kSearchStep);
    if (!worker.Checkpoint()) {
        listener.OnCheckDone(false);
        return;
    }
    const std::string base = ReachableBase(WebHostOf(settings.ftpHost), worker);
    if (base.empty() || !worker.Checkpoint()) {
        listener.OnCheckDone(false);
        return;
    }
    // The FTP folder first, then with one folder after another peeled off
    // its front, down to the web root.
    const std::string testFile = settings.workPathEscaped + "/" + installer.catalogue.UtilityFile1.name;
    for (std::string folder = settings.ftpDir;;) {
        const std::string candidate = base + "/" + folder;
        if (PingAnswers(candidate + testFile)) {
            installer.SetWebAddress(candidate);
            listener.OnCheckDone(true);
            return;
        }
        if (folder.empty())
            break;
        const std::size_t slash = folder.find('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(slash + 1);
    }
    listener.OnCheckDone(false);
}
