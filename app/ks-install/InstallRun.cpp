#include "app/ks-install/InstallRun.h"

#include "app/InstallationOperations.h"
#include "app/ks-install/AnswerPolicy.h"
#include "app/ks-install/EarlierInstallation.h"
#include "app/ks-install/InterruptWatch.h"
#include "app/ks-install/InstallationRemoval.h"
#include "app/ks-install/ReportQueue.h"
#include "app/ks-install/TerminalInput.h"
#include "platform/PrivateRunFolder.h"
#include "app/ks-install/TerminalHost.h"
#include "app/ks-install/TerminalView.h"
#include "engine/ActionSequence.h"
#include "engine/CheckStepTexts.h"
#include "engine/Installer.h"
#include "engine/LocationId.h"
#include "engine/ProbeProgress.h"
#include "engine/ReviewText.h"
#include "engine/SettingsStore.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "package/PackageCatalogue.h"
#include "package/SectionTrailer.h"
#include "platform/SettingsBackend.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kTidyWarning = 6;  // a message that does not make the run fail
constexpr int kHttpTestDone = 7;
constexpr int kHttpTestMessage = 7;
constexpr int kTidied = 6;  // task-done code of the tidy step
// stepDone entries
constexpr std::size_t kPackageInstalled = 0;
constexpr std::size_t kProductVerified = 2;
constexpr std::size_t kPostInstallScriptRun = 3;
// What the HTTP settings test says when the web server asks for a login.
constexpr const char* kLoginWanted = "ACCESS";

class InstallRun {
public:
    // `ftpPassword` is used for an FTP target only.
    InstallRun(const CommandLine& line, SectionTrailer& trailer, const std::string& programPath,
               const std::string& ftpPassword);
    int Run();

private:
    // --continue: makes the earlier installation the target, with its step
    // markers, and deletes the work folder a broken-off run of it left.
    bool TakeUpEarlierInstallation();
    bool RunCheck();
    // The HTTP settings test and the server probe, with a login when the web
    // server asks for one; then shows what they found.
    bool RunWebServerTest();
    // One HTTP settings test; the failure text when it fails.
    std::optional<std::string> TestWebServer();
    // Takes away what the run made; true when all of it went.
    bool CleanUp();
    // Remembers the installation from the start of its sequence, and after
    // each step, with the work folder it has on the target: a run that breaks
    // off is listed and can be continued.
    void RememberTarget();
    void Remember();
    // After a cancel: an installation that this run began to remember is
    // forgotten again; an earlier one is kept as not uploaded.
    void ForgetRolledBack(bool removed);
    bool RunSequence();
    std::optional<WorkerReport> NextReport();
    void Handle(const WorkerReport& report);
    void On(const StepReport& report) { view_.Step(report.code); }
    void On(const CheckProgressReport& report);
    void On(const ProgressReport& report);
    void On(const TaskDoneReport& report) { sequence_.OnTaskDone(report.code); }
    void On(const MessageReport& report);
    void On(const QuestionReport& report);
    // Check results that come outside the check are not ours to act on.
    void On(const CheckDoneReport&) {}
    void On(const CheckFailedReport&) {}
    std::string StalledText() const;
    // Ctrl-C: asks the cancel question while the worker waits; true when
    // the run is to end.
    bool ConfirmCancel();
    int Finish(bool completed);

    ReportQueue queue_;  // outlives every worker that posts to it
    archive catalogue_;
    std::unique_ptr<InstallationOperations> operations_;
    Installer installer_;  // goes first: it stops and waits for its workers
    TerminalView view_{std::cout, isatty(STDOUT_FILENO) != 0};
    AnswerPolicy policy_;
    TerminalHost host_;
    ActionSequence sequence_{host_};
    InterruptWatch interrupts_;
    platform::SettingsBackend backend_;
    SettingsStore store_{installer_, catalogue_, backend_};
    std::optional<std::string> continueId_;
    bool remembered_ = false;     // the installation is in the store
    bool recordExisted_ = false;  // ... and was there before this run
    bool workFolderLeft_ = false;  // the work folder is on the target
    bool tidyWarned_ = false;
    std::string error_;  // the last error the user was shown
    std::optional<std::string> givenWebAddress_;
    bool webAddressKnown_ = false;
    bool cancelled_ = false;
    bool cleaningUp_ = false;
};

// No launcher stands in front of this run, so there is no stub version.
InstallerArguments ArgumentsFor(const CommandLine& line, const std::string& programPath) {
    return InstallerArguments{programPath, line.installFile, "0", "0", "", line.loadPlugins};
}

InstallRun::InstallRun(const CommandLine& line, SectionTrailer& trailer, const std::string& programPath,
                       const std::string& ftpPassword)
    : installer_(catalogue_, trailer, ArgumentsFor(line, programPath)), policy_(line.answerYes),
      host_(installer_, view_, policy_, line.sendReport), continueId_(line.continueId) {
    operations_ = std::make_unique<InstallationOperations>(installer_);
    installer_.operations = operations_.get();
    installer_.prompt = &queue_;
    installer_.SetListener(&queue_);
    installer_.isRemote = line.ftp.has_value();
    installer_.SetUseWebServer(!line.noWebServer);
    if (line.webAddress) {
        givenWebAddress_ = WebFolderAddress(*line.webAddress);
        installer_.SetWebAddress(*givenWebAddress_);
        webAddressKnown_ = true;
    }
    if (line.ftp) {
        installer_.SetFTPAccount(line.ftp->host, line.ftp->folder, line.ftp->user, ftpPassword);
        installer_.ftpPort = line.ftp->port;
    } else if (!line.localDir.empty()) {
        std::string localDir = fs::absolute(line.localDir).lexically_normal().string();
        installer_.localDir = localDir.ends_with('/') ? localDir : localDir + "/";
    }
    if (line.connections) {
        installer_.maxConnections = *line.connections;
        installer_.multiConnections = *line.connections > 1;
    }
    if (line.packageFolder)
        installer_.SetPackageFolderName(*line.packageFolder);  // valid: the command line was checked
}

int InstallRun::Run() {
    if (!installer_.packageDefect.empty()) {
        error_ = CorruptInstallerText();
        return Finish(false);
    }
    if (continueId_ && !TakeUpEarlierInstallation())
        return Finish(false);
    if (installer_.useWebServer && !webAddressKnown_ && !installer_.isRemote) {
        // A local folder has no web folder search to find it.
        error_ = "the web address of the package folder is not known: give it with --url URL, or install without "
                 "the web server steps with --no-web-server";
        return Finish(false);
    }
    if (!RunCheck() || !RunWebServerTest()) {
        CleanUp();
        return Finish(false);
    }
    RememberTarget();
    const bool completed = RunSequence();
    if (cancelled_)
        ForgetRolledBack(CleanUp());
    else
        Remember();
    return Finish(completed);
}

bool InstallRun::TakeUpEarlierInstallation() {
    if (!LoadEarlierInstallation(store_, installer_, *continueId_, error_))
        return false;
    installer_.SetMode(InstallMode::Continue);
    const std::array<bool, 5>& done = installer_.stepDone;
    if (done[kPackageInstalled] && done[kProductVerified] && done[kPostInstallScriptRun]) {
        error_ = "the installation " + *continueId_ + " is complete: there is nothing to continue";
        return false;
    }
    // This run makes a work folder of its own (under the same name when
    // it starts in the same second).
    operations_->DeleteLeftWorkFolder();
    if (installer_.useWebServer) {
        givenWebAddress_ = installer_.httpUrl;  // the web folder search does not move it
        webAddressKnown_ = true;
    }
    return true;
}

bool InstallRun::CleanUp() {
    // The worker told to stop ends before the clean-up starts.
    cleaningUp_ = true;
    return RunInstallationRemoval(installer_, [this] {
        while (NextReport()) {
        }
    });
}

void InstallRun::RememberTarget() {
    const std::vector<std::string> known = store_.ListInstallations();
    recordExisted_ = std::find(known.begin(), known.end(), LocationIdentifier(installer_.Settings())) != known.end();
    remembered_ = true;
    workFolderLeft_ = true;
    Remember();
}

void InstallRun::Remember() {
    if (!remembered_)
        return;
    installer_.leftWorkDirName = workFolderLeft_ ? installer_.workDirName : "";
    if (!store_.Save())
        installer_.Log("The settings of this installation could not be saved.\n");
}

void InstallRun::ForgetRolledBack(bool removed) {
    if (!remembered_)
        return;
    if (!recordExisted_) {
        store_.RemoveInstallation(LocationIdentifier(installer_.Settings()));
        return;
    }
    installer_.stepDone.fill(false);
    workFolderLeft_ = !removed;
    Remember();
}

bool InstallRun::RunCheck() {
    ActionArguments arguments;
    arguments.checkListener = &queue_;
    if (!installer_.StartAction(kActionPreInstallCheck, std::move(arguments))) {
        error_ = Tr("The installation could not start a worker thread.");
        return false;
    }
    while (std::optional<WorkerReport> report = NextReport()) {
        if (const auto* failed = std::get_if<CheckFailedReport>(&*report)) {
            error_ = failed->message;
            view_.Message(failed->message);
            return false;
        }
        if (const auto* done = std::get_if<CheckDoneReport>(&*report)) {
            webAddressKnown_ = webAddressKnown_ || done->webFolderFound;
            // The address given on the command line wins over the one found.
            if (givenWebAddress_)
                installer_.SetWebAddress(*givenWebAddress_);
            if (installer_.useWebServer && !webAddressKnown_) {
                error_ = "the web folder search found no web address for " + installer_.ftpHost +
                         ": give it with --url URL, or install without the web server steps with --no-web-server";
                return false;
            }
            return true;
        }
        Handle(*report);
    }
    if (error_.empty())
        error_ = Tr("The check of the installation folder ended without a result.");
    return false;
}

bool InstallRun::RunWebServerTest() {
    if (installer_.useWebServer) {
        std::optional<std::string> failure = TestWebServer();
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
            error_ = *failure == kLoginWanted ? Tr("The web server refused the login.") : *failure;
            view_.Message(error_);
            return false;
        }
    }
    view_.Message(ReviewText(installer_));
    return true;
}

std::optional<std::string> InstallRun::TestWebServer() {
    ActionArguments arguments;
    arguments.checkListener = &queue_;
    if (!installer_.StartAction(kActionTestHttpSettings, std::move(arguments)))
        return Tr("The installation could not start a worker thread.");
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

bool InstallRun::RunSequence() {
    sequence_.Start();
    while (!host_.Finished()) {
        std::optional<WorkerReport> report = NextReport();
        if (!report) {
            // Every worker has ended and none reported what comes next.
            error_ = StalledText();
            return false;
        }
        Handle(*report);
        if (const auto* done = std::get_if<TaskDoneReport>(&*report)) {
            if (done->code == kTidied && !tidyWarned_)
                workFolderLeft_ = false;
            Remember();
        }
    }
    if (host_.Incomplete() && error_.empty())
        error_ = Tr("The installation is incomplete.");
    return !host_.Incomplete();
}

std::optional<WorkerReport> InstallRun::NextReport() {
    for (;;) {
        std::optional<WorkerReport> report =
            queue_.Next([this] { return !InterruptWatch::Pending() && installer_.AnyWorkerRunning(); });
        if (report || !InterruptWatch::Take())
            return report;
        if (ConfirmCancel())
            return std::nullopt;
    }
}

bool InstallRun::ConfirmCancel() {
    installer_.PauseCurrent();
    const std::string question =
        (cleaningUp_ ? Tr("Rollback is not complete.") + "\n" + Tr("If you quit now, some installation files may persist.")
                     : Tr("Installation is not complete.") + "\n" +
                           Tr("If you quit now, the application will not be installed.")) +
        "\n\n" + Tr("Exit this program?");
    // Without a terminal to answer on, Ctrl-C means what it says.
    const bool quit = !isatty(STDIN_FILENO) || AskYesNoOnTerminal(question);
    view_.Question(question, quit);
    installer_.ResumeCurrent();
    if (!quit)
        return false;
    installer_.StopCurrent();
    cancelled_ = true;
    error_ = Tr("The installation was cancelled.");
    return true;
}

void InstallRun::On(const CheckProgressReport& report) {
    const std::string text = CheckStatusText(report.step);
    if (!text.empty())
        view_.Task(text);
}

void InstallRun::Handle(const WorkerReport& report) {
    std::visit([this](const auto& r) { On(r); }, report);
}

void InstallRun::On(const ProgressReport& report) {
    if (const std::optional<int> speed = view_.Progress(report.progress))
        installer_.SetSpeed(*speed);
}

void InstallRun::On(const MessageReport& report) {
    if (report.message.kind == kTidyWarning)
        tidyWarned_ = true;
    else
        error_ = report.message.text;
    sequence_.OnMessage(report.message);
}

void InstallRun::On(const QuestionReport& report) {
    const bool answer = policy_.Answer();
    view_.Question(report.text, answer);
    report.answer(answer);
}

std::string InstallRun::StalledText() const {
    if (installer_.archiveType == ArchiveKind::Unknown)
        return Tr("The installation file holds no package archive of a known kind.");
    return error_.empty() ? Tr("The installation stopped before it was complete.") : error_;
}

int InstallRun::Finish(bool completed) {
    view_.EndProgress();
    installer_.WaitForWorkers();
    installer_.Log("ks-install exited.\n");
    std::cout << "Log: " << installer_.log.Path() << std::endl;
    if (completed)
        return kSucceeded;
    std::cerr << "ks-install: " << error_ << std::endl;
    return kFailed;
}

int Fail(const std::string& text) {
    std::cerr << "ks-install: " << text << std::endl;
    return kFailed;
}

}  // namespace

int RunInstallation(const CommandLine& line) {
    std::error_code ec;
    if (!fs::is_regular_file(line.installFile, ec))
        return Fail(WithValue(Tr("Installation file not found at:\n%s"), line.installFile));
    std::string ftpPassword;  // a continued installation asks once it knows where it lives
    if (line.ftp) {
        const std::optional<std::string> password = AskFtpPassword(line.ftp->user, line.ftp->host);
        if (!password)
            return Fail("the FTP password is not known: set KS_FTP_PASSWORD or run on a terminal");
        ftpPassword = *password;
    }
    SectionTrailer trailer(line.installFile);
    if (!trailer.Read())
        return Fail(CorruptInstallerText());
    std::string error;
    const platform::PrivateRunFolder folder(error);
    if (folder.empty())
        return Fail(error);
    if (!line.localDir.empty()) {
        fs::create_directories(line.localDir, ec);
        if (ec)
            return Fail("cannot create " + line.localDir + ": " + ec.message());
    }
    InstallRun run(line, trailer, folder.path() + "/ks-install", ftpPassword);
    return run.Run();
}
