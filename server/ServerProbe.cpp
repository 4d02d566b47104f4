/*
 * Probes the web server through one Probe object. It copies the settings and the installer's
 * capability record, fills the copy step by step, and writes it back only at the end of Run, so an
 * early failure leaves installer.serverCaps unchanged. Run places both scripts, asks the Loader
 * test script for a version, then puts a fixed series of "?cmd=" questions to the setup script.
 * Each question is announced through stepProgress and logged. Only the placement, the Loader test
 * request and uname can fail the run; later failed questions give empty replies, read as false or
 * empty.
 */
#include "server/ServerProbe.h"

#include "engine/FtpModes.h"
#include "engine/Installer.h"
#include "server/ScriptFiles.h"
#include "server/ScriptReplies.h"
#include "server/ScriptUrls.h"
#include "server/SetupScript.h"
#include "transport/FtpUrls.h"

namespace {

// Step codes reported while the probe runs, in the order sent.
namespace Step {
// These values go to OnStep and into log lines as they stand; they are not in numeric order, so
// the sequence comes from the calls.
constexpr int WriteLoaderTest = 16;
constexpr int WriteSetupScript = 17;
constexpr int ScriptsWritten = 18;
constexpr int LoaderVersion = 19;
constexpr int Uname = 20;
constexpr int TestMode = 48;
constexpr int UnameMachine = 21;
constexpr int ExtensionsDir = 22;
constexpr int CanWrite = 23;
constexpr int CanAppend = 24;
constexpr int BadExtensions = 40;
constexpr int ServerSoftware = 25;
constexpr int LoadersLoaded = 32;
constexpr int ThreadSafe = 33;
constexpr int Cgi = 34;
constexpr int Debug = 35;
constexpr int TestDl = 41;
constexpr int SafeMode = 36;
constexpr int ExtensionDirExists = 49;
constexpr int UrlOpen = 50;
constexpr int Gzip = 37;
constexpr int Unzip = 38;
constexpr int PhpVersion = 39;
}  // namespace Step

// The first two limits cap stored texts. The third is the longest gzip reply not logged as an
// error. Cut is harmless on shorter strings, since substr copies at most what is there.
constexpr std::size_t kUnameLimit = 1023;
constexpr std::size_t kTextLimit = 255;
constexpr std::size_t kGzipReplyLimit = 10;

std::string Cut(const std::string& text, std::size_t limit) { return text.substr(0, limit); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

class Probe {
public:
    // Members initialise in declaration order, so settings_ is already copied when script_ reads
    // it; the script URLs and key header are then fixed for the whole probe.
    explicit Probe(Installer& installer)
        : installer_(installer), settings_(installer.Settings()), caps_(installer.serverCaps),
          script_(settings_, installer.catalogue.SetupScript.name, installer.setupKey) {}

    bool Run();

private:
    void Step(int code) { installer_.stepProgress.OnStep(code); }
    void Log(const std::string& text) { installer_.Log(text); }
    bool WriteScripts();
    bool WriteScript(CCurlClient& client, const NamedBlock& file);
    bool TestLoaders();
    bool AskUname();
    void AskTestMode();
    void AskMachine();
    void AskRights();
    void AskExtensions();
    void AskBuild();
    void AskArchives();
    void AskPhpVersion();
    // Asks `query` after step `code` and stores its flag in `flag`, with the
    // log line of the step.
    void AskFlag(int code, const char* query, bool& flag);
    void LogFlag(int code, bool value);

    Installer& installer_;
    const InstallSettings settings_;
    ServerCaps caps_;
    SetupScript script_;
};

// AskMachine reads the uname text stored by AskUname, so the question order matters; caps_ reaches
// the installer only on the last step.
bool Probe::Run() {
    if (!WriteScripts() || !TestLoaders())
        return false;
    Log("Config script URL: " + script_.DisplayURL() + "\n");
    if (!AskUname())
        return false;
    AskTestMode();
    AskMachine();
    AskRights();
    AskExtensions();
    AskBuild();
    AskArchives();
    AskPhpVersion();
    installer_.serverCaps = caps_;
    return true;
}

bool Probe::WriteScripts() {
    // One client carries both uploads, so a remote probe uses a single FTP connection; for a local
    // install it stays unopened and is only passed through.
    CCurlClient client;
    if (settings_.isRemote && !client.Open())
        return false;
    Step(Step::WriteLoaderTest);
    if (!WriteScript(client, installer_.catalogue.LoaderTestScript))
        return false;
    Step(Step::WriteSetupScript);
    if (!WriteScript(client, installer_.catalogue.SetupScript))
        return false;
    client.Close();
    Step(Step::ScriptsWritten);
    return true;
}

bool Probe::WriteScript(CCurlClient& client, const NamedBlock& file) {
    if (settings_.isRemote)
        Log("Uploading encoded file to " + FTPDisplayURL(settings_) + settings_.workPath + "/" + file.name + "\n");
    std::string error;
    if (PlaceScriptFile(installer_, settings_, client, file, error))
        return true;
    // A remote failure logs only "Failed!" after the upload line above, dropping the error text; a
    // local failure logs the system error text.
    Log(settings_.isRemote ? "Failed!\n" : error + "\n");
    return false;
}

bool Probe::TestLoaders() {
    const std::string& name = installer_.catalogue.LoaderTestScript.name;
    const std::string display = HTTPBaseURL(settings_, false) + settings_.workPathEscaped + "/" + name;
    Log("Encoded PHP script URL : " + display + "\n");
    Step(Step::LoaderVersion);
    CCurlClient client;
    std::string reply;
    if (client.Get(LoaderTestURL(settings_, name, false) + "?cmd=version", reply, true) != CURLE_OK) {
        Log("Error testing server caps - " + display + "\n");
        return false;
    }
    // Only a failed request aborts the probe. Any reply that is not "major.minor", such as an
    // error page, marks the Loaders absent and is logged whole.
    if (const std::optional<LoaderVersion> version = ParseLoaderVersionReply(reply)) {
        caps_.loadersPresent = true;
        caps_.loaderMajor = version->major;
        caps_.loaderMinor = version->minor;
        Log("Loaders present - version " + reply + "\n");
    } else {
        caps_.loadersPresent = false;
        Log("Loaders not present: response: \n\n" + reply + "\n\n");
    }
    return true;
}

bool Probe::AskUname() {
    Step(Step::Uname);
    std::string reply;
    if (script_.Send("?cmd=uname", reply) != CURLE_OK) {
        Log("Error testing server caps - " + script_.DisplayURL() + "\n");
        return false;
    }
    // Replies are whatever body the server sent, so a missing setup script shows up as error-page
    // text rather than a transport error.
    if (Contains(reply, "404 Not Found")) {
        Log("PHP setup script not found on the remote server.\n" + script_.DisplayURL() + "?cmd=uname" + "\n");
        return false;
    }
    caps_.uname = Cut(reply, kUnameLimit);
    return true;
}

void Probe::AskTestMode() {
    Step(Step::TestMode);
    const std::string reply = script_.Ask("?cmd=testmode");
    if (const std::optional<CreatedModes> modes = ParseTestModeReply(reply)) {
        caps_.uploadedFileMode = modes->file;
        caps_.uploadedFolderMode = modes->folder;
        SetUploadedPermissions({caps_.uploadedFileMode, caps_.uploadedFolderMode});
    } else {
        caps_.uploadedFileMode.clear();
    }
    Log("Uploaded file permission: " + caps_.uploadedFileMode + "\n");
    Log("Uploaded folder permission: " + caps_.uploadedFolderMode + "\n");
}

void Probe::AskMachine() {
    Step(Step::UnameMachine);
    const std::string reply = script_.Ask("?cmd=uname-m");
    // The system name, and the machine outside Windows, come from the uname text stored earlier;
    // this reply is used for the machine only on Windows.
    ReadUnameReplies(caps_.uname, reply, caps_);
    Log("Server UNAME : " + caps_.uname + "\n");
    Log("Server UNAME -m : " + reply + "\n");
}

void Probe::AskRights() {
    Step(Step::ExtensionsDir);
    caps_.extensionDir = Cut(script_.Ask("?cmd=extensions-dir"), kTextLimit);
    Log("PHP extensions folder: " + caps_.extensionDir + "\n");
    AskFlag(Step::CanWrite, "?cmd=can-write", caps_.webCanWrite);
    // chmodWorks comes from the record copied at construction. Without it, append rights are not
    // asked and count as false.
    if (!caps_.chmodWorks) {
        caps_.webCanAppend = false;
        return;
    }
    if (settings_.isRemote) {
        // The web server may append only to a file it may write.
        CCurlClient chmod;
        // Sets the first utility file to mode 666 in the work folder before asking about
        // appending; the result is not checked, and a local install skips this.
        chmod.FTPSetPermission(FTPFolderURL(settings_) + settings_.workPath + "/",
                               installer_.catalogue.UtilityFile1.name, "666", false);
    }
    AskFlag(Step::CanAppend, "?cmd=can-append", caps_.webCanAppend);
}

void Probe::AskExtensions() {
    Step(Step::BadExtensions);
    const std::string bad = script_.Ask("?cmd=get-bad-extensions");
    caps_.dbgInstalled = Contains(bad, "dbg");
    caps_.sourceGuardianInstalled = Contains(bad, "ixed");
    Log("Server caps id " + std::to_string(Step::BadExtensions) + " : " + bad + "\n");

    Step(Step::ServerSoftware);
    const std::string software = script_.Ask("?cmd=server-software");
    // Apache wins when a reply names both servers; a reply naming neither is stored as "Unknown".
    caps_.serverSoftware = Contains(software, "Apache") ? "Apache" : Contains(software, "IIS") ? "IIS" : "Unknown";
    Log("Server caps id " + std::to_string(Step::ServerSoftware) + " : " + caps_.serverSoftware + "\n");

    // Without Loaders the question is skipped and the value from the copied record is logged
    // unchanged.
    if (caps_.loadersPresent) {
        AskFlag(Step::LoadersLoaded, "?cmd=loaders-loaded", caps_.loaderInIni);
    } else {
        LogFlag(Step::LoadersLoaded, caps_.loaderInIni);
    }
}

void Probe::AskBuild() {
    // Both questions go out before either answer is read.
    Step(Step::ThreadSafe);
    const std::string threadSafe = script_.Ask("?cmd=thread-safe");
    Step(Step::Cgi);
    const std::string cgi = script_.Ask("?cmd=cgi");
    caps_.threadSafe = ParseFlagReply(threadSafe);
    LogFlag(Step::ThreadSafe, caps_.threadSafe);
    caps_.cgi = ParseFlagReply(cgi);
    LogFlag(Step::Cgi, caps_.cgi);

    AskFlag(Step::Debug, "?cmd=debug", caps_.debugBuild);
    AskFlag(Step::TestDl, "?cmd=test-dl", caps_.dlAvailable);
    AskFlag(Step::SafeMode, "?cmd=safe-mode", caps_.safeMode);
    AskFlag(Step::ExtensionDirExists, "?cmd=extension-dir-exists", caps_.extensionDirExists);
    AskFlag(Step::UrlOpen, "?cmd=test-url-open", caps_.urlOpenAllowed);
}

void Probe::AskArchives() {
    Step(Step::Gzip);
    const std::string gzip = script_.Ask("?cmd=test-gzip");
    // A reply over ten characters is logged whole as an error. Being longer than any flag word, it
    // then reads as false.
    if (gzip.size() > kGzipReplyLimit)
        Log("Error testing GZip support : response: \n\n" + gzip + "\n\n");
    caps_.gzipOk = ParseFlagReply(gzip);
    LogFlag(Step::Gzip, caps_.gzipOk);

    Step(Step::Unzip);
    // This is a substring test, so text around "UNZIP SUPPORTED" does not matter.
    caps_.unzipOk = Contains(script_.Ask("?cmd=test-unzip"), "UNZIP SUPPORTED");
    LogFlag(Step::Unzip, caps_.unzipOk);
}

void Probe::AskPhpVersion() {
    Step(Step::PhpVersion);
    const std::string reply = script_.Ask("?cmd=php-version");
    Log("Version of PHP installed on server : " + reply);
    // The stored text is cut to 255 characters, but the numbers are read from the full reply;
    // fields that do not parse keep their copied values.
    caps_.phpVersionText = Cut(reply, kTextLimit);
    ReadPhpVersionReply(reply, caps_);
}

void Probe::AskFlag(int code, const char* query, bool& flag) {
    Step(code);
    // A failed request gives an empty reply, which reads as false, so network trouble and a "no"
    // look the same.
    flag = ParseFlagReply(script_.Ask(query));
    LogFlag(code, flag);
}

void Probe::LogFlag(int code, bool value) {
    Log("Server caps id " + std::to_string(code) + " : " + (value ? "1" : "0") + "\n");
}

}  // namespace

bool ProbeServerCaps(Installer& installer) { return Probe(installer).Run(); }
