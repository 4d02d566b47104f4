#include "server/WebFolderSearch.h"

#include "engine/CheckListener.h"
#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"
#include "transport/CurlClient.h"

namespace {

constexpr int kSearchStep = 84;

// Ends a request of the search when its worker is told to stop: a web server
// that takes a request and never answers would otherwise hold the worker
// (and the program's exit) for as long as it keeps the connection open.
class StopWatch final : public CTransferProgress {
public:
    explicit StopWatch(InstallerWorkerThread& worker) : worker_(worker) {}
    unsigned char OnProgress(double, double, double, double, const std::string&, int, int) override {
        return worker_.StopRequested() ? 1 : 0;
    }

private:
    InstallerWorkerThread& worker_;
};

// A host "ftp.example.com" serves the web as "example.com".
std::string WebHostOf(const std::string& ftpHost) {
    const std::size_t ftp = ftpHost.find("ftp");
    return ftp == std::string::npos ? ftpHost : ftpHost.substr(std::min(ftp + 4, ftpHost.size()));
}

// The first base address that answers, or empty; a stop ends the search.
std::string ReachableBase(const std::string& host, InstallerWorkerThread& worker, StopWatch& stopWatch) {
    const std::string candidates[] = {"http://" + host, "http://www." + host, "http://ns." + host};
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        if (i > 0 && !worker.Checkpoint())
            return {};
        if (TestURLReachable(candidates[i], &stopWatch))
            return candidates[i];
    }
    return {};
}

// Whether the first utility file at `url` answers the ping.
bool PingAnswers(const std::string& url, CTransferProgress& stopWatch) {
    CCurlClient client;
    std::string reply;
    return client.Get(url + "?cmd=ping", reply, false, &stopWatch) == CURLE_OK && reply == "pong";
}

}  // namespace

bool TestURLReachable(const std::string& url, CTransferProgress* stopWatch) {
    CCurlClient client;
    std::string reply;
    const CURLcode result = client.Get(url + "/TELVANE_INSTALLER_URLTEST", reply, true, stopWatch);
    // A stopped request says nothing about the server.
    return result != CURLE_COULDNT_RESOLVE_HOST && result != CURLE_COULDNT_CONNECT &&
           result != CURLE_OPERATION_TIMEDOUT && result != CURLE_ABORTED_BY_CALLBACK;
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
    StopWatch stopWatch(worker);
    const std::string base = ReachableBase(WebHostOf(settings.ftpHost), worker, stopWatch);
    if (base.empty() || !worker.Checkpoint()) {
        listener.OnCheckDone(false);
        return;
    }
    // The FTP folder first, then with one folder after another peeled off
    // its front, down to the web root.
    const std::string testFile = settings.workPathEscaped + "/" + installer.catalogue.UtilityFile1.name;
    for (std::string folder = settings.ftpDir;;) {
        const std::string candidate = base + "/" + folder;
        if (PingAnswers(candidate + testFile, stopWatch)) {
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
