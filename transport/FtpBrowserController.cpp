/*
 * Runs the folder browser's worker threads. Each worker opens its own CCurlClient and connects:
 * the main worker tries the modes in kConnectionTries, and the extra workers only check the root
 * folder. A worker reports the outcome through OnConnection, then takes listing and
 * folder-creation requests from the shared deque until Stop sets stopping_. Failures are logged
 * and passed to OnError with the client's result.
 */
#include "transport/FtpBrowserController.h"

#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "transport/ConnectionModeTries.h"
#include "transport/CurlClient.h"

namespace {

// AddExtraWorkers starts workers with indices 0 up to this count minus one.
constexpr int kExtraWorkers = 4;
constexpr long kListingTimeoutSeconds = 30;

// The ways the main worker tries to get a listing through while the server
// cannot be reached.
constexpr ConnectionModeTry kConnectionTries[] = {
    {nullptr, false, 20},
    {"FTP Browser unable to connect. Firewall problem? Switching mode\n", true, 20},
    {"FTP Browser: Unable to connect. Increasing timeout, switching mode\n", false, 45},  // over twice the default
};

// What the user is told about a failed connection.
std::string ConnectionFailure(const CCurlClient& client) {
    const std::string message = FTPErrorMessage(client.Condition());
    // When FTPErrorMessage has nothing for the condition, the client's own error text is used
    // instead.
    return message.empty() ? client.GetErrorText() : message;
}

std::string ServerResponse(const CCurlClient& client) {
    return Tr("The FTP server returned the following response:\n") + client.GetLastResponse();
}

// A client that is open for the life of its worker.
class WorkerConnection {
public:
    // opened_ holds Open's result, and Close runs on every way out of the worker, even when Open
    // failed.
    WorkerConnection() : opened_(client.Open()) {}
    ~WorkerConnection() { client.Close(); }
    WorkerConnection(const WorkerConnection&) = delete;
    WorkerConnection& operator=(const WorkerConnection&) = delete;

    bool Opened() const { return opened_; }

    CCurlClient client;

private:
    bool opened_;
};

}  // namespace

CFTPBrowserController::CFTPBrowserController(FtpBrowserAccount account, CFTPBrowserListener& listener,
                                             LogWriter log)
    : account_(std::move(account)), listener_(listener), log_(std::move(log)) {}

CFTPBrowserController::~CFTPBrowserController() { Stop(); }

void CFTPBrowserController::Connect() {
    // Stop joins any running workers first. stopping_ is then reset under the lock so that the new
    // worker's TakeRequest does not end at once. Requests left in the queue are served.
    Stop();
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = false;
    }
    mainWorker_ = std::thread(&CFTPBrowserController::RunWorker, this, kMainBrowserWorker);
}

void CFTPBrowserController::AddExtraWorkers() {
    // Starting at the current count adds only the missing workers; once four are running, further
    // calls do nothing.
    for (int index = static_cast<int>(extraWorkers_.size()); index < kExtraWorkers; ++index)
        extraWorkers_.emplace_back(&CFTPBrowserController::RunWorker, this, index);
}

void CFTPBrowserController::QueueListing(const std::string& path, BrowserItem item, bool showErrors, QueueEnd end) {
    Queue({Request::Kind::List, path, {}, item, showErrors}, end);
}

void CFTPBrowserController::QueueFolderCreation(const std::string& parentPath, const std::string& name,
                                                BrowserItem parent) {
    Queue({Request::Kind::MakeFolder, parentPath, name, parent, true}, QueueEnd::Front);
}

void CFTPBrowserController::Stop() {
    {
        std::lock_guard lock(queueMutex_);
        // stopping_ is set under the lock so that a worker between its check and its wait cannot
        // miss the change; notify_all then wakes every waiting worker.
        stopping_ = true;
    }
    requestsAvailable_.notify_all();
    if (mainWorker_.joinable())
        mainWorker_.join();
    for (std::thread& worker : extraWorkers_)
        worker.join();
    // Clearing the list lets AddExtraWorkers start four workers again after the next Connect.
    extraWorkers_.clear();
}

void CFTPBrowserController::Queue(Request request, QueueEnd end) {
    {
        std::lock_guard lock(queueMutex_);
        if (end == QueueEnd::Front)
            requests_.push_front(std::move(request));
        else
            requests_.push_back(std::move(request));
    }
    // One request wakes one worker.
    requestsAvailable_.notify_one();
}

void CFTPBrowserController::RunWorker(int index) {
    WorkerConnection connection;
    CCurlClient& client = connection.client;
    bool connected = false;
    // This is the message reported when Open fails.
    std::string failure = FTPErrorMessage(FtpCondition::CannotConnect);
    if (connection.Opened()) {
        // Extra workers try no modes; they only check that the root folder can be entered.
        connected = index == kMainBrowserWorker ? ConnectMain(client)
                                                : client.FTPCheckDir(FolderUrl("/"), "", true) == CURLE_OK;
        failure = connected ? std::string() : ConnectionFailure(client);
    }
    listener_.OnConnection(connected, failure, index);
    // A worker that did not connect ends without taking requests, and the queue stays as it is.
    if (!connected)
        return;
    Request request;
    while (TakeRequest(request)) {
        if (request.kind == Request::Kind::List)
            List(client, request, index);
        else
            MakeFolder(client, request);
    }
}

bool CFTPBrowserController::ConnectMain(CCurlClient& client) {
    const std::string root = FolderUrl("/");
    std::string listing;
    return TryConnectionModes(kConnectionTries, client, [this](const std::string& line) { Log(line); },
                              [&] { return client.FTPList(root, listing, kListingTimeoutSeconds, true); }) ==
           ConnectionModeOutcome::Connected;
}

bool CFTPBrowserController::TakeRequest(Request& request) {
    std::unique_lock lock(queueMutex_);
    // stopping_ is checked before the queue, so a stopping worker leaves pending requests queued.
    requestsAvailable_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
    if (stopping_)
        return false;
    request = std::move(requests_.front());
    requests_.pop_front();
    return true;
}

void CFTPBrowserController::List(CCurlClient& client, const Request& request, int worker) {
    const std::string url = FolderUrl(request.path);
    std::string listing;
    if (client.FTPList(url, listing, kListingTimeoutSeconds, true) != CURLE_OK) {
        // Access denied gets a message naming the path; every other failure carries the server's
        // last reply.
        const std::string message =
            client.Condition() == FtpCondition::AccessDenied
                ? WithValue(Tr("You do not have permission to access to the folder %s\n"), request.path)
                : Tr("An error occured while listing a folder.\n") + ServerResponse(client);
        Log(message);
        listener_.OnError(message, client.Result(), request.showErrors, request.item);
        return;
    }
    std::vector<ListingEntry> entries = BrowsableEntries(
        listing, [&](const std::string& name) { return client.FTPCheckDir(url, name, true) == CURLE_OK; });
    listener_.OnListing(std::move(entries), request.item, worker);
}

void CFTPBrowserController::MakeFolder(CCurlClient& client, const Request& request) {
    if (client.FTPMkDir(FolderUrl(request.path), request.newName, true) != CURLE_OK) {
        const std::string message = Tr("An error occured while creating a folder.\n") + ServerResponse(client);
        Log(message);
        listener_.OnError(message, client.Result(), request.showErrors, request.item);
        return;
    }
    listener_.OnFolderCreated(request.newName, request.item);
}

void CFTPBrowserController::Log(const std::string& line) {
    std::lock_guard lock(logMutex_);
    // A '\n' is added when it is missing, so the writer always receives whole lines; logMutex_
    // keeps workers from calling it at the same time.
    log_(line.ends_with('\n') ? line : line + '\n');
}

std::string CFTPBrowserController::FolderUrl(const std::string& path) const {
    std::string url = "ftp://" + EscapeURLPart(account_.user) + ":" + EscapeURLPart(account_.password) + "@" +
                      account_.host + ":" + std::to_string(account_.port) + path;
    // The trailing '/' makes libcurl treat the URL as a folder; "/" is left as it is.
    if (!url.ends_with('/'))
        url += '/';
    return url;
}
