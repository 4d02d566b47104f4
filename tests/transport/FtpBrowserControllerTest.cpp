// The folder browser's workers against real FTP servers on loopback: what
// they list, what they refuse, the folders they create, the order they serve
// requests in, how they find a connection mode and how they stop.
#include "transport/FtpBrowserController.h"

#include "engine/FtpModes.h"
#include "tests/common/LoopbackServers.h"
#include "tests/transport/ListingEntryPrinter.h"
#include "transport/FtpBrowserNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// Turns a small number into an opaque BrowserItem so each request carries its own tag; the tests
// only compare these values and never dereference them, e.g. Item(2) tags the listing of "/My
// Folder".
BrowserItem Item(std::uintptr_t n) { return reinterpret_cast<BrowserItem>(n); }

// Records what the workers report and lets the test wait for it.
class RecordingListener : public CFTPBrowserListener {
public:
    // One OnListing report: the entries received and the item of the request they answer.
    struct Listing {
        std::vector<ListingEntry> entries;
        BrowserItem item;
    };
    // One OnError report, kept whole so a test can check the message, the curl code, the request's
    // showErrors flag and its item.
    struct Error {
        std::string message;
        CURLcode result;
        bool showErrors;
        BrowserItem item;
    };
    // The verdict a worker reported; connections is keyed by worker number, so a later report from
    // the same worker replaces the earlier one.
    struct Connection {
        bool connected;
        std::string message;
    };

    // Every callback goes through Record, so worker threads change the records under the mutex and
    // wake any WaitUntil; the worker number passed last is not kept.
    void OnListing(std::vector<ListingEntry> entries, BrowserItem item, int) override {
        Record([&] { listings.push_back({std::move(entries), item}); });
    }
    void OnConnection(bool connected, const std::string& message, int worker) override {
        Record([&] { connections[worker] = {connected, message}; });
    }
    void OnFolderCreated(const std::string& name, BrowserItem parent) override {
        Record([&] { created.emplace_back(name, parent); });
    }
    void OnError(const std::string& message, CURLcode result, bool showErrors, BrowserItem item) override {
        Record([&] { errors.push_back({message, result, showErrors, item}); });
    }

    // Waits, with a generous bound, until `condition` holds over what was
    // recorded; reads of the records belong inside such a call or after the
    // workers stopped.
    bool WaitUntil(const std::function<bool()>& condition) {
        // wait_for with a predicate checks the condition under the lock before sleeping and after
        // each wake, so a report that came before the call still counts; it returns false only
        // when 90 seconds pass with the condition false, which the tests turn into a failed
        // ASSERT.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(90), condition);
    }

    // Written by worker threads under mutex_; tests read them inside WaitUntil predicates, or
    // after Stop or destruction has joined the workers.
    std::vector<Listing> listings;
    std::map<int, Connection> connections;
    std::vector<std::pair<std::string, BrowserItem>> created;
    std::vector<Error> errors;

private:
    // Applies the change under the lock and notifies after releasing it, so a woken waiter can
    // take the lock at once.
    void Record(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
};

// Log lines the workers wrote.
class LogLines {
public:
    // The writer captures this, so the LogLines must outlive every controller given it; lines are
    // appended under the mutex because several workers may log at once.
    CFTPBrowserController::LogWriter Writer() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    // Returns a copy made under the lock, so the caller can inspect it while workers still write.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

FtpBrowserAccount AccountOf(const LoopbackFtpServer& ftp) {
    const InstallSettings& s = ftp.Settings();
    return {s.ftpHost, s.ftpPort, s.ftpUser, s.ftpPassword};
}

// Takes the vector by value and orders it by name, so comparisons do not depend on the order the
// server listed the entries in.
std::vector<ListingEntry> Sorted(std::vector<ListingEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}


// One proftpd for the suite, its home holding:
//   htdocs/          (not writable by the FTP user)
//   My Folder/inner/
//   www -> htdocs    a link to a folder
//   home.php -> index.php, index.php
//   locked/          the FTP user may not enter it
class FtpBrowserControllerTest : public ::testing::Test {
protected:
    // Runs once for the whole suite: every test shares this server, and nothing in this fixture
    // removes the folders a test creates on it.
    static void SetUpTestSuite() {
        ftp_ = new DaemonFtpServer(FtpDaemon::Proftpd);
        const fs::path home = ftp_->Home();
        fs::create_directories(home / "htdocs");
        fs::create_directories(home / "My Folder" / "inner");
        // The relative target resolves inside the home wherever it lives; the listing test expects
        // this link reported as Link, not Folder.
        fs::create_directory_symlink("htdocs", home / "www");
        std::ofstream(home / "index.php") << "<?php\n";
        // A link to a file; with index.php it is absent from the expected home listing, which
        // holds only folders and folder links.
        fs::create_symlink("index.php", home / "home.php");
        fs::create_directory(home / "locked");
        // owner_all gives group and others no rights (mode 0700), so listing it is expected to
        // fail with CURLE_FTP_ACCESS_DENIED.
        fs::permissions(home / "locked", fs::perms::owner_all);
    }
    static void TearDownTestSuite() {
        delete ftp_;
        ftp_ = nullptr;
    }

    void SetUp() override {
        // Every test needs the shared server; when it did not start, its log shows why.
        ASSERT_TRUE(ftp_->IsRunning()) << ftp_->Log();
        // Active mode is a process-wide switch that connection attempts can turn on, so each test
        // starts in passive mode and TearDown puts it back.
        SetFTPActiveMode(false);
    }
    void TearDown() override { SetFTPActiveMode(false); }  // the process's switch

    // Connects the main worker and waits for its verdict. No worker runs
    // here, so the record of an earlier start can go.
    void ConnectMain(CFTPBrowserController& controller) {
        // Dropping the old verdict makes the wait below see only this start's report; without it a
        // second ConnectMain after Stop would return at once on the earlier one.
        listener.connections.erase(kMainBrowserWorker);
        controller.Connect();
        // A failed ASSERT here returns only from this helper; the calling test goes on, with the
        // failure already recorded.
        ASSERT_TRUE(listener.WaitUntil([&] { return listener.connections.contains(kMainBrowserWorker); }));
        ASSERT_TRUE(listener.connections[kMainBrowserWorker].connected)
            << listener.connections[kMainBrowserWorker].message;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; listener and log below are new
    // for each test, since each test gets its own fixture object.
    static DaemonFtpServer* ftp_;
    RecordingListener listener;
    LogLines log;
};

DaemonFtpServer* FtpBrowserControllerTest::ftp_ = nullptr;

TEST_F(FtpBrowserControllerTest, ListsFoldersAndLinksThatCanBeEntered) {
    CFTPBrowserController controller(AccountOf(*ftp_), listener, log.Writer());
    ConnectMain(controller);
    // Results are matched by item below, so which of these two requests is served first does not
    // matter here.
    controller.QueueListing("/", Item(1), true, QueueEnd::Front);
    controller.QueueListing("/My Folder", Item(2), true, QueueEnd::Front);
    ASSERT_TRUE(listener.WaitUntil([&] { return listener.listings.size() == 2; }));
    // Stop joins the workers, so the records below are read without the listener's lock.
    controller.Stop();

    std::map<BrowserItem, std::vector<ListingEntry>> byItem;
    for (const auto& listing : listener.listings)
        byItem[listing.item] = Sorted(listing.entries);
    // Sorted by name as Sorted gives it: "My Folder" comes first because uppercase letters sort
    // before lowercase in byte order.
    const std::vector<ListingEntry> home = {{"My Folder", ListingKind::Folder},
                                            {"htdocs", ListingKind::Folder},
                                            {"locked", ListingKind::Folder},
                                            {"www", ListingKind::Link}};
    EXPECT_EQ(byItem[Item(1)], home);
    EXPECT_EQ(byItem[Item(2)], (std::vector<ListingEntry>{{"inner", ListingKind::Folder}}));
    EXPECT_TRUE(listener.errors.empty());
    // An empty log means no mode-switch line was written: the first passive attempt connected.
    EXPECT_TRUE(log.Lines().empty()) << "passive mode got through at once";
}

TEST_F(FtpBrowserControllerTest, FailedListingsAreLoggedAndReportedWithTheRequestsFlag) {
    // Both cases request the same folder and differ only in showErrors, with the same message and
    // code expected, so the flag reaches OnError exactly as it was queued.
    const struct {
        const char* what;
        std::string path;
        bool showErrors;
        std::string message;
        CURLcode result;
    } cases[] = {
        {"the user's own expansion", "/locked", true,
         "You do not have permission to access to the folder /locked\n", CURLE_FTP_ACCESS_DENIED},
        {"a listing ahead of need", "/locked", false,
         "You do not have permission to access to the folder /locked\n", CURLE_FTP_ACCESS_DENIED},
    };
    CFTPBrowserController controller(AccountOf(*ftp_), listener, log.Writer());
    ConnectMain(controller);
    // Queued one at a time, each waited for, so errors[i] lines up with cases[i] and Item(i).
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        controller.QueueListing(cases[i].path, Item(i), cases[i].showErrors, QueueEnd::Back);
        // Counting listings too ends the wait if a listing unexpectedly succeeds, instead of
        // timing out; the size check after Stop then fails.
        ASSERT_TRUE(listener.WaitUntil([&] { return listener.errors.size() + listener.listings.size() == i + 1; }));
    }
    controller.Stop();

    ASSERT_EQ(listener.errors.size(), std::size(cases));
    const std::vector<std::string> logged = log.Lines();
    // One log line per failure, including the one with showErrors false: the flag does not keep an
    // error out of the log.
    ASSERT_EQ(logged.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto& error = listener.errors[i];
        EXPECT_EQ(error.message, cases[i].message);
        EXPECT_EQ(error.result, cases[i].result);
        EXPECT_EQ(error.showErrors, cases[i].showErrors);
        EXPECT_EQ(error.item, Item(i));
        EXPECT_EQ(logged[i], error.message);
    }
}

TEST_F(FtpBrowserControllerTest, CreatesTheTrimmedFolderOrShowsTheServersRefusal) {
    CFTPBrowserController controller(AccountOf(*ftp_), listener, log.Writer());
    ConnectMain(controller);
    // NewFolderName trims the surrounding spaces; the controller is given only the trimmed name.
    const std::optional<std::string> name = NewFolderName("  New Site  ");
    ASSERT_EQ(name, "New Site");
    controller.QueueFolderCreation("/", *name, Item(1));
    ASSERT_TRUE(listener.WaitUntil([&] { return listener.created.size() == 1; }));
    EXPECT_EQ(listener.created[0], std::pair(std::string("New Site"), Item(1)));
    // Checked on disk through the server's home, not only through the callback.
    EXPECT_TRUE(fs::is_directory(ftp_->Home() / "New Site"));

    // htdocs belongs to another user: the server refuses, and says why.
    controller.QueueFolderCreation("/htdocs", "cache", Item(2));
    ASSERT_TRUE(listener.WaitUntil([&] { return listener.errors.size() == 1; }));
    controller.Stop();
    const auto& error = listener.errors[0];
    // Only the start is compared: what follows the 550 code is the server's own wording.
    const std::string expectedStart =
        "An error occured while creating a folder.\nThe FTP server returned the following response:\n550 ";
    EXPECT_TRUE(error.message.starts_with(expectedStart)) << error.message;
    EXPECT_TRUE(error.showErrors);
    EXPECT_EQ(error.item, Item(2));
    ASSERT_EQ(log.Lines().size(), 1u);
    // The logged line is the reported message with a newline added.
    EXPECT_EQ(log.Lines()[0], error.message + "\n");
    // The refusal leaves nothing on disk.
    EXPECT_FALSE(fs::exists(ftp_->Home() / "htdocs" / "cache"));
}

TEST_F(FtpBrowserControllerTest, FrontQueuedRequestsAreServedFirst) {
    // No Connect yet, so every request below waits in the queue with no worker serving it.
    CFTPBrowserController controller(AccountOf(*ftp_), listener, log.Writer());
    // Queued before the one worker serves anything, so the order is the queue's.
    controller.QueueListing("/htdocs", Item(1), false, QueueEnd::Back);
    controller.QueueListing("/My Folder", Item(2), false, QueueEnd::Back);
    // Front puts this listing ahead of the two queued at the back.
    controller.QueueListing("/", Item(3), true, QueueEnd::Front);
    // Queued last, yet the checks below expect it served before the root listing that was queued
    // at the front.
    controller.QueueFolderCreation("/", "made first", Item(4));
    // Only now does the main worker start and drain the queue in its order.
    ConnectMain(controller);
    // Only listings are waited for; the creation is checked after Stop.
    ASSERT_TRUE(listener.WaitUntil([&] { return listener.listings.size() == 3; }));
    controller.Stop();

    ASSERT_EQ(listener.created.size(), 1u);
    std::vector<BrowserItem> order;
    for (const auto& listing : listener.listings)
        order.push_back(listing.item);
    EXPECT_EQ(order, (std::vector<BrowserItem>{Item(3), Item(1), Item(2)}));
    // The folder was made before the root was listed.
    const auto& root = listener.listings[0].entries;
    // The new folder must appear in the root listing as a Folder entry.
    EXPECT_NE(std::find(root.begin(), root.end(), ListingEntry{"made first", ListingKind::Folder}), root.end());
}

TEST_F(FtpBrowserControllerTest, StoppingJoinsEveryWorkerAndKeepsWhatIsQueued) {
    constexpr std::size_t kRequests = 40;
    CFTPBrowserController controller(AccountOf(*ftp_), listener, log.Writer());
    ConnectMain(controller);
    // The wait below for five verdicts means four workers join the main one.
    controller.AddExtraWorkers();
    ASSERT_TRUE(listener.WaitUntil([&] { return listener.connections.size() == 5; }));
    for (const auto& [worker, connection] : listener.connections)
        EXPECT_TRUE(connection.connected) << worker << ": " << connection.message;

    for (std::uintptr_t i = 0; i < kRequests; ++i)
        controller.QueueListing(i % 2 ? "/htdocs" : "/My Folder", Item(i), false, QueueEnd::Back);
    // Stopping right after queuing: any number of the 40 may have been served, so only an upper
    // bound is checked.
    controller.Stop();
    // Every worker has ended: nothing more arrives.
    const std::size_t servedBeforeStop = listener.listings.size();
    EXPECT_LE(servedBeforeStop, kRequests);

    // A new start serves what was left, each request once.
    ConnectMain(controller);
    // The count runs over both starts, so the second serves exactly what the first left.
    ASSERT_TRUE(listener.WaitUntil([&] { return listener.listings.size() == kRequests; }));
    controller.Stop();
    std::vector<BrowserItem> items;
    for (const auto& listing : listener.listings)
        items.push_back(listing.item);
    std::sort(items.begin(), items.end());
    // After sorting, any item served twice would sit next to its copy; with none and 40 listings,
    // each request was served once.
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end());
}

TEST_F(FtpBrowserControllerTest, DestroyingTheControllerStopsBusyWorkers) {
    {
        // Destroyed at the closing brace while its five workers may still hold queued requests.
        CFTPBrowserController controller(AccountOf(*ftp_), listener, log.Writer());
        ConnectMain(controller);
        controller.AddExtraWorkers();
        // Twenty root listings, queued right before destruction.
        for (std::uintptr_t i = 0; i < 20; ++i)
            controller.QueueListing("/", Item(i), false, QueueEnd::Back);
    }
    // Joined in the destructor: the records can be read without a lock.
    EXPECT_LE(listener.listings.size(), 20u);
}

// Connection tries on the scriptable server, whose faults block a mode.
TEST(FtpBrowserConnectionTest, FindsAModeThatGetsThroughOrSaysWhyNot) {
    // Expected in the log once passive fails and the mode is switched.
    const std::string firewall = "FTP Browser unable to connect. Firewall problem? Switching mode\n";
    // Expected as a second line once the other mode fails too.
    const std::string patience = "FTP Browser: Unable to connect. Increasing timeout, switching mode\n";
    const struct {
        const char* what;
        FtpFaults faults;
        std::string password;
        bool connected;
        std::vector<std::string> logged;
        bool activeMode;
        std::string message;
    } cases[] = {
        {"passive gets through", {}, "secret", true, {}, false, ""},
        {"only active gets through", {.brokenPassive = true}, "secret", true, {firewall}, true, ""},
        {"nothing gets through",
         {.brokenPassive = true, .brokenActive = true},
         "secret",
         false,
         {firewall, patience},
         false,
         "Unable to connect to the FTP server."},
        {"wrong password", {}, "wrong", false, {}, false, "FTP password incorrect."},
    };
    // Each case gets a fresh server, listener and log, and starts passive, since an earlier case
    // may have left active mode on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFTPActiveMode(false);
        ScriptableFtpServer ftp(c.faults);
        ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
        FtpBrowserAccount account = AccountOf(ftp);
        // Overridden after AccountOf so the wrong-password case fails at login; then no mode line
        // is logged and the message names the password.
        account.password = c.password;
        RecordingListener listener;
        LogLines log;
        CFTPBrowserController controller(account, listener, log.Writer());
        controller.Connect();
        ASSERT_TRUE(listener.WaitUntil([&] { return listener.connections.contains(kMainBrowserWorker); }));
        const RecordingListener::Connection result = listener.connections[kMainBrowserWorker];
        EXPECT_EQ(result.connected, c.connected);
        EXPECT_EQ(result.message, c.message);
        // After "only active gets through" the switch is left on; after "nothing gets through" it
        // is expected back at passive.
        EXPECT_EQ(FTPActiveMode(), c.activeMode);
        // Only a connected controller is asked to list, showing the chosen mode also carries data.
        if (c.connected) {
            // The mode found serves listings too.
            controller.QueueListing("/", Item(1), true, QueueEnd::Front);
            ASSERT_TRUE(listener.WaitUntil([&] { return listener.listings.size() == 1; }));
        }
        controller.Stop();
        // Compared after Stop, so no more lines can arrive.
        EXPECT_EQ(log.Lines(), c.logged);
    }
    // Leaves the process switch passive for the tests that follow.
    SetFTPActiveMode(false);
}

}  // namespace
