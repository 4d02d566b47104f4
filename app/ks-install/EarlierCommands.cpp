/*
 * Runs the list, pull, push and remove commands through one EarlierRun object. Its constructor
 * builds an Installer over the package catalogue and routes worker reports into a ReportQueue.
 * Every command but list first loads the chosen installation as the installer's target, then
 * starts worker actions and drains the queue until no worker runs. Finish waits for the workers,
 * logs the exit and prints the log path before the exit code is returned.
 */
#include "app/ks-install/EarlierCommands.h"

#include "app/InstallationOperations.h"
#include "app/ks-install/ConfigFolder.h"
#include "app/ks-install/EarlierInstallation.h"
#include "app/ks-install/InstallationRemoval.h"
#include "app/ks-install/ReportQueue.h"
#include "engine/ConfigFileState.h"
#include "engine/InstallationStage.h"
#include "engine/InstalledPackageRecord.h"
#include "engine/Installer.h"
#include "engine/LocationId.h"
#include "engine/SettingsStore.h"
#include "engine/Translate.h"
#include "package/PackageCatalogue.h"
#include "package/SectionTrailer.h"
#include "platform/PrivateRunFolder.h"
#include "platform/SettingsBackend.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kRetrieved = 9;  // task-done codes of actions 8 and 9
constexpr int kSaved = 10;
constexpr int kPasswordRefusedOnSave = 242;
constexpr int kPasswordRefusedOnRetrieve = 243;
constexpr std::size_t kProductConfigured = 4;  // stepDone entry

// Where an earlier installation lives, as one would type it to ks-install.
std::string PlaceOf(const InstallSettings& s) {
    if (!s.isRemote)
        return s.localDir + s.packageFolderName;
    return "ftp://" + s.ftpUser + "@" + s.ftpHost + ":" + std::to_string(s.ftpPort) + "/" + s.ftpDir +
           s.packageFolderName;
}

class EarlierRun {
public:
    EarlierRun(const CommandLine& line, SectionTrailer& trailer, const std::string& programPath);
    int Run();

private:
    int List();
    int Pull();
    int Push();
    int Remove();
    // Makes the earlier installation the installer's target, with the FTP
    // password where it lives on a server.
    bool LoadTarget();
    // Runs `action` on a worker and takes its reports until it has ended;
    // true when it reported `doneCode`, otherwise error_ says why.
    bool RunAction(int action, int doneCode, ActionArguments arguments = {});
    // The edited texts: a file missing from the folder keeps what the target holds.
    bool EditedTexts(std::vector<std::string>& texts);
    // Marks the installation configured, as the configuration tool does,
    // once every file differs from the file as shipped.
    void SaveConfiguredMark();
    int Finish(bool succeeded);

    const CommandLine& line_;
    ReportQueue queue_;  // outlives every worker that posts to it
    archive catalogue_;
    std::unique_ptr<InstallationOperations> operations_;
    Installer installer_;  // goes first: it stops and waits for its workers
    platform::SettingsBackend backend_;
    // Declared after installer_, catalogue_ and backend_ so that they exist when the store takes
    // references to them.
    SettingsStore store_{installer_, catalogue_, backend_};
    std::string error_;
};

// No launcher stands in front of this run, so there is no stub version.
EarlierRun::EarlierRun(const CommandLine& line, SectionTrailer& trailer, const std::string& programPath)
    : line_(line),
      installer_(catalogue_, trailer,
                 InstallerArguments{programPath, line.installFile, "0", "0", "", line.loadPlugins}) {
    operations_ = std::make_unique<InstallationOperations>(installer_);
    // The installer holds a plain pointer; operations_ is declared before installer_, so it is
    // destroyed after it.
    installer_.operations = operations_.get();
    installer_.SetListener(&queue_);
}

int EarlierRun::Run() {
    if (!installer_.packageDefect.empty()) {
        std::cerr << "ks-install: " << CorruptInstallerText() << std::endl;
        return kFailed;
    }
    switch (line_.earlier->command) {
    case EarlierCommand::List:
        return List();
    case EarlierCommand::Pull:
        return Pull();
    case EarlierCommand::Push:
        return Push();
    case EarlierCommand::Remove:
        return Remove();
    }
    return kFailed;
}

int EarlierRun::List() {
    // One tab-separated line per installation: identifier, place, version or "-" when none is
    // recorded, and the stage drawn from its step markers.
    for (const std::string& identifier : store_.ListInstallations()) {
        const std::string version = store_.ProductVersion(identifier);
        std::cout << identifier << '\t' << PlaceOf(store_.ReadSettings(identifier)) << '\t'
                  << (version.empty() ? "-" : version) << '\t' << InstallationStage(store_.ReadStepMarkers(identifier))
                  << '\n';
    }
    std::cout << std::flush;
    return kSucceeded;
}

bool EarlierRun::LoadTarget() {
    return LoadEarlierInstallation(store_, installer_, line_.earlier->identifier, error_);
}

bool EarlierRun::RunAction(int action, int doneCode, ActionArguments arguments) {
    if (!installer_.StartAction(action, std::move(arguments))) {
        error_ = "ks-install could not start a worker thread";
        return false;
    }
    bool done = false;
    std::string failures;
    // The predicate keeps Next waiting while a worker runs; the loop ends only when Next returns
    // nothing, so reports that follow the done code are still read.
    while (std::optional<WorkerReport> report = queue_.Next([this] { return installer_.AnyWorkerRunning(); })) {
        if (const auto* task = std::get_if<TaskDoneReport>(&*report))
            done = done || task->code == doneCode;
        const auto* message = std::get_if<MessageReport>(&*report);
        if (!message)
            continue;
        const int kind = message->message.kind;
        // Both password-refusal kinds become one text naming the FTP account; other messages are
        // joined one per line.
        if (kind == kPasswordRefusedOnRetrieve || kind == kPasswordRefusedOnSave)
            failures += "the FTP server refused the password for " + installer_.ftpUser + "@" + installer_.ftpHost;
        else
            failures += (failures.empty() ? "" : "\n") + message->message.text;
    }
    if (!done)
        error_ = failures.empty() ? "the action ended without a result" : failures;
    return done;
}

int EarlierRun::Pull() {
    // Retrieval fills catalogue_.configFiles with the target's files, which are then written into
    // the folder.
    if (!LoadTarget() || !RunAction(kActionRetrieveConfigFiles, kRetrieved))
        return Finish(false);
    std::vector<std::string> written;
    if (!WriteConfigFolder(line_.earlier->folder, catalogue_.configFiles, written, error_))
        return Finish(false);
    for (const std::string& file : written)
        std::cout << "Wrote " << file << '\n';
    return Finish(true);
}

bool EarlierRun::EditedTexts(std::vector<std::string>& texts) {
    std::vector<std::optional<std::string>> edited;
    if (!ReadConfigFolder(line_.earlier->folder, catalogue_.configFiles, edited, error_))
        return false;
    // Retrieving only fills gaps, so it runs once and only when some file is absent from the
    // folder.
    const bool someMissing = std::any_of(edited.begin(), edited.end(), [](const auto& text) { return !text; });
    if (someMissing && !RunAction(kActionRetrieveConfigFiles, kRetrieved))
        return false;
    // Texts and catalogue files share their order: with three files and the second missing, the
    // result is the first edited text, the second as retrieved, the third edited.
    for (std::size_t i = 0; i < edited.size(); ++i)
        texts.push_back(edited[i].value_or(catalogue_.configFiles[i].contents));
    return true;
}

int EarlierRun::Push() {
    ActionArguments arguments;
    if (!LoadTarget() || !EditedTexts(arguments.configTexts) ||
        !RunAction(kActionSaveConfigFiles, kSaved, std::move(arguments)))
        return Finish(false);
    for (const ConfigFile& file : catalogue_.configFiles)
        std::cout << "Saved " << file.path << '\n';
    // The mark is considered only after the save action reported its done code.
    SaveConfiguredMark();
    return Finish(true);
}

int EarlierRun::Remove() {
    if (!LoadTarget() || !RecordInstalledPackage(installer_, error_))
        return Finish(false);
    const std::string place = PlaceOf(installer_.Settings());
    // The Loaders and a broken-off run's work folder are not package files:
    // their folders go whole.
    const bool loadersGone = operations_->DeleteLoaderFolder();
    const bool workFolderGone = operations_->DeleteLeftWorkFolder();
    // The callback drains the queue until every worker of the removal has ended.
    const bool packageGone = RunInstallationRemoval(installer_, [this] {
        while (queue_.Next([this] { return installer_.AnyWorkerRunning(); })) {
        }
    });
    // All three deletions have already run, so one failure does not stop the others; on any
    // failure the installation stays in the store.
    if (!packageGone || !loadersGone || !workFolderGone) {
        store_.Save();  // without the work folder name once that is gone
        error_ = "some of " + place +
                 " could not be deleted (a folder that holds files the application wrote itself stays); the log "
                 "names what";
        return Finish(false);
    }
    store_.RemoveInstallation(LocationIdentifier(installer_.Settings()));
    std::cout << "Removed " << place << '\n';
    return Finish(true);
}

void EarlierRun::SaveConfiguredMark() {
    // With any file still as shipped, the marker is left as it was and nothing is saved.
    if (!AllConfigFilesConfigured(catalogue_))
        return;
    installer_.stepDone[kProductConfigured] = true;
    store_.Save();
}

int EarlierRun::Finish(bool succeeded) {
    installer_.WaitForWorkers();
    installer_.Log("ks-install exited.\n");
    std::cout << "Log: " << installer_.log.Path() << std::endl;
    if (succeeded)
        return kSucceeded;
    std::cerr << "ks-install: " << error_ << std::endl;
    return kFailed;
}

}  // namespace

int RunEarlierCommand(const CommandLine& line) {
    std::error_code ec;
    // The error_code form keeps a filesystem error from throwing; it then reads as not a file.
    if (!fs::is_regular_file(line.installFile, ec)) {
        std::cerr << "ks-install: " << WithValue(Tr("Installation file not found at:\n%s"), line.installFile)
                  << std::endl;
        return kFailed;
    }
    SectionTrailer trailer(line.installFile);
    if (!trailer.Read()) {
        std::cerr << "ks-install: " << CorruptInstallerText() << std::endl;
        return kFailed;
    }
    std::string error;
    // The program path handed to the installer lies in this folder; without it the command stops
    // before any installer exists.
    const platform::PrivateRunFolder folder(error);
    if (folder.empty()) {
        std::cerr << "ks-install: " << error << std::endl;
        return kFailed;
    }
    EarlierRun run(line, trailer, folder.path() + "/ks-install");
    return run.Run();
}
