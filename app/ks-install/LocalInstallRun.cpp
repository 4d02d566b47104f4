/*
 * Runs one installation into a local folder on the main thread. The check, the optional web server
 * test and the action sequence each start an installer action, then take the workers' reports from
 * one ReportQueue until a report ends that stage or no worker is left. Reports that do not end a
 * stage go through Handle to the view, the policy and the sequence. A failing stage leaves its
 * text in error_, which Finish prints after waiting for the workers.
 */
#include "app/ks-install/LocalInstallRun.h"

#include "app/InstallationOperations.h"
#include "app/ks-install/AnswerPolicy.h"
#include "app/ks-install/HttpLogin.h"
#include "app/ks-install/ReportQueue.h"
#include "platform/PrivateRunFolder.h"
#include "app/ks-install/TerminalHost.h"
#include "app/ks-install/TerminalView.h"
#include "engine/ActionSequence.h"
#include "engine/Installer.h"
#include "engine/ProbeProgress.h"
#include "engine/ReviewText.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "package/PackageCatalogue.h"
#include "package/SectionTrailer.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kTidyWarning = 6;  // a message that does not make the run fail
// TestWebServer compares against both codes: a task done with kHttpTestDone passes the test, and a
// message of kind kHttpTestMessage fails it with that message's text.
constexpr int kHttpTestDone = 7;
constexpr int kHttpTestMessage = 7;
// What the HTTP settings test says when the web server asks for a login.
constexpr const char* kLoginWanted = "ACCESS";

// Members are built in declaration order, so queue_ exists before installer_ takes pointers to it,
// and view_ and policy_ exist before host_, on which sequence_ is built.
class LocalInstallRun {
public:
    LocalInstallRun(const CommandLine& line, SectionTrailer& trailer, const std::string& programPath);
    int Run();

private:
    bool RunCheck();
    // The HTTP settings test and the server probe, with a login when the web
    // server asks for one; then shows what they found.
    bool RunWebServerTest();
    // One HTTP settings test; the failure text when it fails.
    std::optional<std::string> TestWebServer();
    // Takes away what the check made when the run ends before the installation.
    void CleanUp();
    bool RunSequence();
    std::optional<WorkerReport> NextReport();
    void Handle(const WorkerReport& report);
    void On(const StepReport& report) { view_.Step(report.code); }
    void On(const ProgressReport& report);
    void On(const TaskDoneReport& report) { sequence_.OnTaskDone(report.code); }
    void On(const MessageReport& report);
    void On(const QuestionReport& report);
    // Check results that come outside the check are not ours to act on.
    void On(const CheckDoneReport&) {}
    void On(const CheckFailedReport&) {}
    std::string StalledText() const;
    int Finish(bool completed);

    ReportQueue queue_;  // outlives every worker that posts to it
    archive catalogue_;
    // Made in the constructor body because it needs installer_. It is declared before installer_,
    // so it is destroyed after it, while installer_ still holds a raw pointer to it.
    std::unique_ptr<LocalInstallationOperations> operations_;
    Installer installer_;  // goes first: it stops and waits for its workers
    TerminalView view_{std::cout, isatty(STDOUT_FILENO) != 0};
    AnswerPolicy policy_;
    TerminalHost host_{installer_, view_, policy_};
    ActionSequence sequence_{host_};
    std::string error_;  // the last error the user was shown
    // Set by --url or by the check's web folder search; Run refuses a web server install without
    // it.
    bool webAddressKnown_ = false;
};

// No launcher stands in front of this run, so there is no stub version.
InstallerArguments ArgumentsFor(const CommandLine& line, const std::string& programPath) {
    return InstallerArguments{programPath, line.installFile, "0", "0", "", line.loadPlugins};
}

LocalInstallRun::LocalInstallRun(const CommandLine& line, SectionTrailer& trailer, const std::string& programPath)
    : installer_(catalogue_, trailer, ArgumentsFor(line, programPath)), policy_(line.answerYes) {
    operations_ = std::make_unique<LocalInstallationOperations>(installer_);
    installer_.operations = operations_.get();
    installer_.prompt = &queue_;
    installer_.SetListener(&queue_);
    installer_.isRemote = false;
    installer_.SetUseWebServer(!line.noWebServer);
    if (line.webAddress) {
        installer_.SetWebAddress(WebFolderAddress(*line.webAddress));
        webAddressKnown_ = true;
    }
    // Makes the path absolute and normalized with exactly one trailing slash: "inst/../out" run
    // from /home/u gives "/home/u/out/".
    std::string localDir = fs::absolute(line.localDir).lexically_normal().string();
    installer_.localDir = localDir.ends_with('/') ? localDir : localDir + "/";
    if (line.packageFolder)
        installer_.SetPackageFolderName(*line.packageFolder);  // valid: the command line was checked
}

int LocalInstallRun::Run() {
    // A defect found while reading the package ends the run before any action is started.
    if (!installer_.packageDefect.empty()) {
        error_ = CorruptInstallerText();
        return Finish(false);
    }
    if (installer_.useWebServer && !webAddressKnown_) {
        // A local folder has no web folder search to find it.
        error_ = "the web address of the package folder is not known: give it with --url URL, or install without "
                 "the web server steps with --no-web-server";
        return Finish(false);
    }
    // The web server test runs only after the check has passed.
    if (!RunCheck() || !RunWebServerTest()) {
        CleanUp();
        return Finish(false);
    }
    return Finish(RunSequence());
}

void LocalInstallRun::CleanUp() {
    // When the removal starts, its reports are taken and dropped until no worker runs; its outcome
    // is not looked at.
    if (!installer_.StartAction(kActionRemoveInstallation))
        return;
    while (NextReport()) {
    }
}

bool LocalInstallRun::RunCheck() {
    ActionArguments arguments;
    arguments.checkListener = &queue_;
    if (!installer_.StartAction(kActionPreInstallCheck, std::move(arguments))) {
        error_ = Tr("The installation could not start a worker thread.");
        return false;
    }
    // Reports other than the check's own end go through Handle, so a question asked during the
    // check is still answered.
    while (std::optional<WorkerReport> report = NextReport()) {
        if (const auto* failed = std::get_if<CheckFailedReport>(&*report)) {
            error_ = failed->message;
            view_.Message(failed->message);
            return false;
        }
        if (const auto* done = std::get_if<CheckDoneReport>(&*report)) {
            // The flag only turns on, so an address given with --url stays known even when the
            // search finds nothing.
            webAddressKnown_ = webAddressKnown_ || done->webFolderFound;
            return true;
        }
        Handle(*report);
    }
    error_ = Tr("The check of the installation folder ended without a result.");
    return false;
}

bool LocalInstallRun::RunWebServerTest() {
    if (installer_.useWebServer) {
        std::optional<std::string> failure = TestWebServer();
        // An optional compares equal to a string only when it holds that text, so a passed test
        // (nullopt) never matches.
        if (failure == kLoginWanted) {
            // Asked for once: a login that is refused ends the run.
            const std::optional<HttpLogin> login = AskHttpLogin();
            if (!login) {
                error_ = "the web server asks for a login: set KS_HTTP_USER and KS_HTTP_PASSWORD";
                return false;
            }
            installer_.httpUser = login->user;
            installer_.httpPassword = login->password;
            failure = TestWebServer();
        }
        if (failure) {
            // After the retry with a login, the login text again means the login was refused; any
            // other failure text is shown as it came.
            error_ = *failure == kLoginWanted ? Tr("The web server refused the login.") : *failure;
            view_.Message(error_);
            return false;
        }
    }
    // Also reached with the web server steps off, so the review text is shown either way.
    view_.Message(ReviewText(installer_));
    return true;
}

std::optional<std::string> LocalInstallRun::TestWebServer() {
    ActionArguments arguments;
    arguments.checkListener = &queue_;
    if (!installer_.StartAction(kActionTestHttpSettings, std::move(arguments)))
        return Tr("The installation could not start a worker thread.");
    // ProbeProgress turns step codes into task lines, and a step that yields no text prints
    // nothing.
    ProbeProgress probe;
    while (std::optional<WorkerReport> report = NextReport()) {
        if (const auto* step = std::get_if<StepReport>(&*report)) {
            if (const std::optional<std::string> text = probe.OnStep(step->code))
                view_.Task(*text);
        } else if (const auto* done = std::get_if<TaskDoneReport>(&*report); done && done->code == kHttpTestDone) {
            return std::nullopt;
        } else if (const auto* message = std::get_if<MessageReport>(&*report);
                   message && message->message.kind == kHttpTestMessage) {
            return message->message.text;
        }
    }
    return Tr("The test of the web address ended without a result.");
}

bool LocalInstallRun::RunSequence() {
    sequence_.Start();
    // Only the host ends this loop, once the sequence reaches its end; a stage whose workers all
    // end first fails with StalledText.
    while (!host_.Finished()) {
        std::optional<WorkerReport> report = NextReport();
        if (!report) {
            // Every worker has ended and none reported what comes next.
            error_ = StalledText();
            return false;
        }
        Handle(*report);
    }
    // An incomplete run whose messages set no error text gets a generic one.
    if (host_.Incomplete() && error_.empty())
        error_ = Tr("The installation is incomplete.");
    return !host_.Incomplete();
}

std::optional<WorkerReport> LocalInstallRun::NextReport() {
    // Waits while any installer worker runs. It is empty once the queue is empty and no worker is
    // left, which is how each stage notices that its workers ended without a final report.
    return queue_.Next([this] { return installer_.AnyWorkerRunning(); });
}

void LocalInstallRun::Handle(const WorkerReport& report) {
    // std::visit calls the On overload for the report's type, so each WorkerReport alternative
    // needs an On overload or this does not compile.
    std::visit([this](const auto& r) { On(r); }, report);
}

void LocalInstallRun::On(const ProgressReport& report) {
    // The installer's speed changes only when the view returns a value.
    if (const std::optional<int> speed = view_.Progress(report.progress))
        installer_.SetSpeed(*speed);
}

void LocalInstallRun::On(const MessageReport& report) {
    // Messages of kind kTidyWarning still reach the sequence but leave error_ alone, so Finish
    // prints the last message of any other kind.
    if (report.message.kind != kTidyWarning)
        error_ = report.message.text;
    sequence_.OnMessage(report.message);
}

void LocalInstallRun::On(const QuestionReport& report) {
    const bool answer = policy_.Answer();
    view_.Question(report.text, answer);
    report.answer(answer);
}

std::string LocalInstallRun::StalledText() const {
    // An unknown archive kind is named first; otherwise the last error shown, or a generic text
    // when there was none.
    if (installer_.archiveType == ArchiveKind::Unknown)
        return Tr("The installation file holds no package archive of a known kind.");
    return error_.empty() ? Tr("The installation stopped before it was complete.") : error_;
}

int LocalInstallRun::Finish(bool completed) {
    view_.EndProgress();
    // Waits for the workers to end before writing the exit line. The log path is printed on
    // success and on failure.
    installer_.WaitForWorkers();
    installer_.Log("ks-install exited.\n");
    std::cout << "Log: " << installer_.log.Path() << std::endl;
    if (completed)
        return kSucceeded;
    std::cerr << "ks-install: " << error_ << std::endl;
    return kFailed;
}

// Used before a LocalInstallRun exists, so no log path is printed.
int Fail(const std::string& text) {
    std::cerr << "ks-install: " << text << std::endl;
    return kFailed;
}

}  // namespace

int RunLocalInstallation(const CommandLine& line) {
    std::error_code ec;
    // The error_code overload keeps a missing path from throwing; it then counts as not found.
    if (!fs::is_regular_file(line.installFile, ec))
        return Fail(WithValue(Tr("Installation file not found at:\n%s"), line.installFile));
    SectionTrailer trailer(line.installFile);
    if (!trailer.Read())
        return Fail(CorruptInstallerText());
    std::string error;
    // Declared before run, so the folder outlives it; the program path given to the installer lies
    // inside this folder.
    const platform::PrivateRunFolder folder(error);
    if (folder.empty())
        return Fail(error);
    fs::create_directories(line.localDir, ec);
    if (ec)
        return Fail("cannot create " + line.localDir + ": " + ec.message());
    LocalInstallRun run(line, trailer, folder.path() + "/ks-install");
    return run.Run();
}
