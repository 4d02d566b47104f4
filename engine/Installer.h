// The context of one installation run, shared by every page, dialog and
// worker: the user's choices, the FTP and web settings, the step and check
// markers, the server capability record, what the run created, and the log.
// Built once on the main thread at start-up; its construction unpacks the
// package description, extracts the localised texts and loads the catalogue.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/InstallSettings.h"
#include "engine/InstallerOperations.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/ListenerSlot.h"
#include "engine/ProgressSink.h"
#include "engine/TransferProgressRelay.h"
#include "engine/InstallerLog.h"
#include "engine/ServerCaps.h"
#include "package/LocaleFileFinder.h"
#include "package/PackageCatalogue.h"
#include "package/SectionTrailer.h"

class Prompt;

enum class InstallMode : int { FreshInstall = 0, Continue = 1, Configure = 3 };

struct CreatedFolder {
    std::string path;
    int kind = 0;
    bool created = false;
};

struct PlacedFile {
    std::string path;
    bool flag = false;
};

struct InstallerArguments {
    std::string programPath;      // argument 0
    std::string installFilePath;  // argument 1
    std::string stubMajor;        // argument 2
    std::string stubMinor;        // argument 3
    std::string presetPath;       // argument 5, or empty
    // The package's plug-in libraries are loaded (running their code) while
    // the catalogue loads; setup always does, ks-install only when told.
    bool loadPlugins = true;
};

class Installer {
public:
    // `now` is the start time of the run (names the log and the work folder).
    Installer(archive& catalogue, SectionTrailer& trailer, const InstallerArguments& args,
              std::time_t now = std::time(nullptr));
    // Stops and waits for the workers that still run.
    ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Setters that pages use.
    void SetFTPAccount(const std::string& host, const std::string& dir, const std::string& user,
                       const std::string& password);
    void SetWebAddress(const std::string& url);
    // Takes the name as ValidPackageFolderName makes it, and logs it; false
    // (nothing changed) for a name that is not valid.
    bool SetPackageFolderName(const std::string& name);
    void SetUseWebServer(bool use);

    // A work folder name of its own for a fresh installation, from the time.
    void NewWorkFolderName(std::time_t now = std::time(nullptr));

    InstallMode Mode() const { return static_cast<InstallMode>(pageChoices[1]); }
    void SetMode(InstallMode mode) { pageChoices[1] = static_cast<int>(mode); }

    InstallSettings Settings() const;

    // The file that carries the setup key to the setup script.
    NamedBlock SetupKeyFile() const;

    // Derived texts.
    std::string SetupTitle() const;
    std::string WorkPath(bool escaped) const;
    // The path of the work folder an earlier run left; empty when none.
    std::string LeftWorkPath() const;
    std::string ModeTestPath() const;
    std::string TextLanguage() const;
    std::string LocalisedLicence() const;
    std::string LocalisedReadme() const;
    std::string LocalisedNotes() const;
    // Address of the help page for wizard page 1 to 11 (the bare address otherwise).
    std::string HelpAddress(int page) const;
    // Writes the localised notes next to the program and opens them.
    bool ViewNotes() const;
    // Writes the localised readme into a private temporary folder and opens
    // it; false when there is none or it cannot be written.
    bool ViewReadme() const;

    void Log(const std::string& text) { log.Write(text); }

    // Workers. StartAction runs `operations` for the action on a detached
    // thread, once every worker already told to stop has ended; false (and
    // no report) when the thread cannot be created.
    bool StartAction(int action, ActionArguments arguments = {});
    // Control of the most recently started worker; nothing when none runs.
    void PauseCurrent();
    void ResumeCurrent();
    void StopCurrent();
    // Whether a pause of the current worker waits for it to stand still.
    bool CurrentPausePending();
    // Hands the user's answer to the worker that waits for one.
    void SetAnswer(int answer);
    // Hands the measured speed to every running worker's pool.
    void SetSpeed(int kilobytesPerSecond);
    // Waits until no worker runs (before the run's objects go away).
    void WaitForWorkers();
    bool AnyWorkerRunning();

    // Makes `sink` the receiver of the workers' reports (also of both relays).
    // Once it returns, the sink it replaced receives nothing more.
    void SetListener(ProgressSink* sink) { listener.Set(sink); }

    // Adds or updates a created folder / lists a placed file once.
    void AddCreatedFolder(const std::string& path, int kind, bool created);
    void AddFtpCreatedFile(const std::string& path, bool flag);
    void RemoveFtpCreatedFile(const std::string& path);

    archive& catalogue;
    SectionTrailer& trailer;
    LocaleFileFinder textFinder;
    std::array<int, 8> pageChoices{};  // key 1 holds the InstallMode; 2 to 7 hold nothing
    std::array<bool, 5> stepDone{};
    int loaderFolderState = -1;
    bool isRemote = true;
    bool multiConnections = true;
    int maxConnections = 5;
    ServerCaps serverCaps;
    std::array<bool, 5> testsDone{};
    ArchiveKind archiveType = ArchiveKind::Unknown;
    int64_t archiveTotalBytes = 0;
    int64_t archiveItemCount = 0;
    std::string packageFolderName;
    // Why the installation file cannot be used (empty when it can); the
    // faces then show the corrupt-installer message.
    std::string packageDefect;
    std::string programPath;
    std::string installFilePath;
    std::string programFolder;  // with a trailing separator
    std::string loaderDomain;
    std::string loaderLabel;
    std::string httpUrl = "http://";
    std::string httpUser;
    std::string httpPassword;
    std::string workDirName;
    // The work folder this installation left on its target, if any: saved
    // with it, so that a later run that continues or removes it deletes the
    // folder.
    std::string leftWorkDirName;
    // Proves to the setup script that a request comes from this run; made
    // afresh for every run, never logged.
    std::string setupKey;
    std::string ftpHost;
    std::string ftpUser;
    std::string ftpPassword;
    std::string ftpDir;
    int ftpPort = 21;
    std::string localDir;
    std::vector<PlacedFile> ftpCreatedFiles;
    std::vector<CreatedFolder> createdFolders;
    std::vector<std::string> serverCreatedFiles;
    bool useWebServer = true;
    bool packageFolderExists = false;
    InstallerLog log;
    InstallerOperations* operations = nullptr;  // set once at start-up
    Prompt* prompt = nullptr;  // answers the questions workers ask; set once at start-up, none: No

    ListenerSlot listener;
    TransferProgressRelay uploadProgress{listener, 1, false, false};
    TransferProgressRelay serverProgress{listener, 5, true, true};
    ProgressFace localProgress{listener, 2};   // reports the local unpacking with code 2
    ProgressFace removalProgress{listener, -1};  // passes the caller's code
    ProgressFace stepProgress{listener, -1};

private:
    friend class InstallerWorkerThread;
    std::shared_ptr<InstallerWorkerThread> Current();
    void Unregister(const InstallerWorkerThread* worker);

    std::vector<std::shared_ptr<InstallerWorkerThread>> threads;
    std::mutex threadsLock;                   // guards `threads`
    std::condition_variable threadsChanged;  // a worker left the list

    void ReadPreset(const std::string& path);
    // `name` below the package folder; empty for an empty name.
    std::string InPackageFolder(const std::string& name, bool escaped) const;
    void Start(const InstallerArguments& args, std::time_t now);
};

// The message for an installation file that cannot be used. Translated.
std::string CorruptInstallerText();

// Whether `name` is a work folder name as NewWorkFolderName gives them.
bool IsWorkFolderName(const std::string& name);

// The folder of a program path, with a trailing separator.
std::string ProgramFolderOf(const std::string& programPath);
