// The FTP folder browser's background side: a main worker that logs in and
// finds a data-connection mode that gets through, up to four extra workers
// that then share the work, and the queue of listings and folder creations
// they serve. Each worker has its own connection, so a slow listing never
// holds up the others, and the dialog never waits for the network: results
// reach it through CFTPBrowserListener.
//
// All methods are called from one thread (the dialog's). Destroying the
// controller stops and joins every worker; the listener must outlive it.
#pragma once

#include "transport/FtpBrowserListener.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CCurlClient;

struct FtpBrowserAccount {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
};

// Where a request joins the queue: what the user waits for goes first,
// listings ahead of need go last.
enum class QueueEnd { Front, Back };

class CFTPBrowserController {
public:
    // Receives whole log lines; called on worker threads, one at a time.
    using LogWriter = std::function<void(const std::string& line)>;

    CFTPBrowserController(FtpBrowserAccount account, CFTPBrowserListener& listener, LogWriter log);
    ~CFTPBrowserController();
    CFTPBrowserController(const CFTPBrowserController&) = delete;
    CFTPBrowserController& operator=(const CFTPBrowserController&) = delete;

    // Stops any workers, then starts the main worker: it connects, trying
    // passive mode, active mode and a longer time-out in turn, reports the
    // outcome and then serves requests. The mode it finds stays set for the
    // rest of the program.
    void Connect();
    // Starts the four extra workers, once the main worker got through;
    // those already running stay.
    void AddExtraWorkers();

    // `path` is "/" or "/" + folder names joined with "/".
    void QueueListing(const std::string& path, BrowserItem item, bool showErrors, QueueEnd end);
    // Always at the front and always shown when it fails.
    void QueueFolderCreation(const std::string& parentPath, const std::string& name, BrowserItem parent);

    // Wakes every worker and waits for each to finish what it is doing.
    // Requests still queued stay queued for the next Connect.
    void Stop();

private:
    struct Request {
        enum class Kind { List, MakeFolder } kind = Kind::List;
        std::string path;
        std::string newName;  // of the folder to create
        BrowserItem item = nullptr;
        bool showErrors = false;
    };

    void Queue(Request request, QueueEnd end);
    void RunWorker(int index);
    bool ConnectMain(CCurlClient& client);
    // False when the worker is to end.
    bool TakeRequest(Request& request);
    void List(CCurlClient& client, const Request& request, int worker);
    void MakeFolder(CCurlClient& client, const Request& request);
    void Log(const std::string& line);
    std::string FolderUrl(const std::string& path) const;

    const FtpBrowserAccount account_;
    CFTPBrowserListener& listener_;
    const LogWriter log_;

    std::mutex queueMutex_;  // guards requests_ and stopping_
    std::condition_variable requestsAvailable_;
    std::deque<Request> requests_;
    bool stopping_ = false;

    std::mutex logMutex_;

    std::thread mainWorker_;
    std::vector<std::thread> extraWorkers_;
};
