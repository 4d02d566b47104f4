/*
 * Runs the setup program's start-up logic in process, with message boxes and the wizard replaced
 * by recorders, so each test can see what was shown, whether the wizard was built and run, and how
 * often the launcher's semaphore had been signalled at each of those moments. Each StartupRun
 * creates its own named semaphore and hands its name to Startup. Show, MakeWizard and
 * FakeWizard::Run each note the semaphore's value when they are reached. StartupTest packs
 * installation files into a temporary folder, places the program path under run/prog, and pins the
 * locale variables so that LANG alone picks the interface language.
 */
#include "app/Startup.h"
#include "engine/Installer.h"
#include "engine/Translate.h"
#include "platform/NamedSemaphore.h"
#include "package/DescriptionUnpacker.h"
#include "tests/common/CraftedInstallFile.h"
#include "tests/common/CraftedStreams.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Installation files are packed with the ks-launch built beside these tests as their launcher.
const std::string kBin = std::string(KS_BINARY_DIR) + "/bin/";
const std::string kSource = KS_SOURCE_DIR;
const std::string kSample = kSource + "/samples/shop/manifest.json";

// The two styles the stop cases expect; the crash style is written out in its own test.
const MessageStyle kWarning{MessageIcon::Warning, false};
const MessageStyle kCentred{MessageIcon::None, true};

// The translations read catalogues through wx, which the program has started
// by the time they are set up.
class WxBase : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};
// Registered at namespace scope so that wx is initialised before any test runs; gtest takes
// ownership of the pointer.
const auto* const wxBase = ::testing::AddGlobalTestEnvironment(new WxBase);

// Where the fake wizard throws: in the factory before it exists, or inside Run once it is shown.
enum class Fault { None, WhenBuilt, WhenRun };

struct Shown {
    std::string caption;
    std::string text;
    MessageStyle style;
    int signalsBefore;  // how often the launcher had been signalled when the box appeared
};

// What the wizard saw of the run.
struct WizardView {
    bool built = false;
    // -1 means that moment was never reached, so a run that stops early cannot be mistaken for one
    // that saw zero signals.
    int signalsWhenBuilt = -1;
    int signalsWhenRun = -1;
    std::string title;
    std::string ftpHost;
    std::string logPath;
};

class FakeWizard : public WizardWindow {
public:
    FakeWizard(Installer& installer, WizardView& view, const platform::NamedSemaphore& semaphore, Fault fault)
        : installer_(installer), view_(view), semaphore_(semaphore), fault_(fault) {}

    // The title, FTP host and signal count are recorded before any fault is thrown, so a failing
    // run still reports what the wizard saw.
    void Run() override {
        view_.signalsWhenRun = semaphore_.Value();
        view_.title = installer_.SetupTitle();
        view_.ftpHost = installer_.ftpHost;
        // The exit line must be written only after the wizard's run returns, never before.
        EXPECT_EQ(ReadFile(view_.logPath).find("Wizard exited"), std::string::npos);
        if (fault_ == Fault::WhenRun)
            throw std::runtime_error("wizard failed");
    }

private:
    Installer& installer_;
    WizardView& view_;
    const platform::NamedSemaphore& semaphore_;
    Fault fault_;
};

// One start-up with a launcher semaphore of its own, its message boxes
// recorded and a wizard that notes what it saw.
class StartupRun : public MessageBoxes {
public:
    explicit StartupRun(Fault fault = Fault::None) : fault_(fault) {
        static int runs = 0;
        // The pid keeps concurrent test processes apart, and the counter gives every run within a
        // process a fresh semaphore, so no run inherits another's signals.
        semaphoreName_ = "ks_startup_test_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
        std::string error;
        semaphore_ = platform::NamedSemaphore::Create(semaphoreName_, error);
        EXPECT_TRUE(semaphore_) << error;
    }

    int Run(const std::vector<std::string>& arguments) {
        // Startup reports through this object's Show and builds its wizard through MakeWizard; its
        // exit code is 0 after a wizard run and 1 on every stop or crash the tests cover.
        Startup startup(arguments, *this, [this](Installer& installer) { return MakeWizard(installer); },
                        semaphoreName_);
        return startup.Run();
    }

    void Show(const std::string& caption, const std::string& text, MessageStyle style) override {
        // Recording the value at the moment of showing tells a box shown before the launcher was
        // signalled from one shown after.
        shown.push_back({caption, text, style, semaphore_->Value()});
    }

    int Signals() const { return semaphore_->Value(); }
    std::string Log() const { return ReadFile(view.logPath); }

    std::vector<Shown> shown;
    WizardView view;

private:
    std::unique_ptr<WizardWindow> MakeWizard(Installer& installer) {
        // Everything is noted before the WhenBuilt fault is thrown, so the crash test can still
        // read the log through view.logPath.
        view.built = true;
        view.signalsWhenBuilt = semaphore_->Value();
        view.logPath = installer.log.Path();
        if (fault_ == Fault::WhenBuilt)
            throw std::runtime_error("wizard not built");
        return std::make_unique<FakeWizard>(installer, view, *semaphore_, fault_);
    }

    Fault fault_;
    std::string semaphoreName_;
    std::unique_ptr<platform::NamedSemaphore> semaphore_;
};

// setup sits in "<tmp>/run/prog/", its log goes to "<tmp>/run/".
class StartupTest : public ::testing::Test {
protected:
    // The program's folder must exist, since the log is expected in its parent, run.
    StartupTest() { fs::create_directories(dir.path() / "run/prog"); }

    std::string Pack(const std::string& manifest = kSample, const std::string& name = "setup.bin") {
        const std::string file = dir / name;
        std::string error;
        EXPECT_TRUE(PackInstallFile({manifest, file, kBin + "ks-launch", ""}, error)) << error;
        return file;
    }

    // A package of the sample application whose only catalogue is French.
    std::string PackFrench(const std::string& defaultLanguage) {
        // A catalogue with only its header and a translation of " Setup", the suffix appended to
        // the package name in the title.
        dir.Write("fr.po",
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                  "msgid \" Setup\"\nmsgstr \" - Programme d'installation\"\n");
        // The only language listed is French; the file name carries the default so that each case
        // packs a file of its own.
        const std::string manifest = dir.Write(
            "fr.json", R"({"packageName": "Demo Shop", "packageFolderName": "shop", "app": ")" + kSource +
                           R"(/samples/shop/app", "texts": ")" + kSource + R"(/samples/shop/texts", "defaultLanguage": ")" +
                           defaultLanguage + R"(", "languages": {"fr": "fr.po"}})");
        return Pack(manifest, "fr-" + defaultLanguage + ".bin");
    }

    // A copy of `file` whose description inflates past the limit of any
    // real one: a damaged installation file.
    std::string WithDescriptionPastItsLimit(const std::string& file) {
        InstallFileSections sections = crafted::ReadSections(file);
        // The description inflates to one byte past kMaxDescriptionBytes. The file is reassembled
        // with a valid trailer, so only the size limit rejects it.
        sections.description = ZlibWithZeros("", kMaxDescriptionBytes + 1);
        const std::string damaged = dir / "huge-description.bin";
        crafted::WriteInstallFile(damaged, sections);
        return damaged;
    }

    // A copy of `file` whose description offset lies past its end.
    std::string WithOffsetPastTheEnd(const std::string& file) {
        std::string bytes = ReadFile(file);
        // Only this one trailer byte changes; launcher and sections stay intact, so the offset
        // check alone can reject the file.
        bytes[bytes.size() - 12 + 3] = 0x40;
        return dir.Write("beyond.bin", bytes);
    }

    TempDir dir;
    const std::string program = dir / "run/prog/setup";
    const ScopedEnv lcAll{"LC_ALL", nullptr};
    const ScopedEnv lcMessages{"LC_MESSAGES", nullptr};
    const ScopedEnv lang{"LANG", "C.UTF-8"};
};

// signalsBefore is the semaphore's value when the box appears, and signalsAfter its value once Run
// has returned.
struct StopCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string caption;
    std::string text;
    MessageStyle style;
    int signalsBefore;
    int signalsAfter;
};

TEST_F(StartupTest, StopsWithAMessageAndSignalsTheLauncherWhereDue) {
    const std::string file = Pack();
    const std::string folder = dir / "folder";
    fs::create_directories(folder);
    const std::string absent = dir / "absent.bin";
    const std::string parameters = "Please specify the correct startup parameters, and retry.";
    const std::string notFound = "Installation file not found at:\n";
    const std::string corrupt =
        "This installer appears to be corrupt.\n\nPlease contact the provider of this product\nto obtain a new copy.\n";
    // Three groups. Wrong argument counts warn without signalling. An empty, folder or missing
    // path signals first and then shows a centred box. A corrupt file warns first and signals
    // afterwards, giving 0 before and 1 after.
    const StopCase cases[] = {
        {"three arguments", {program, file, "1"}, "Setup", parameters, kWarning, 0, 0},
        {"five arguments", {program, file, "1", "0", "-"}, "Setup", parameters, kWarning, 0, 0},
        {"seven arguments", {program, file, "1", "0", "-", absent, "x"}, "Setup", parameters, kWarning, 0, 0},
        {"empty installation path",
         {program, "", "1", "0"},
         "Telvane Kitsmithy",
         "Please specify the path of the installation executable on the command line.",
         kCentred,
         1,
         1},
        {"folder", {program, folder, "1", "0"}, "Telvane Kitsmithy", notFound + folder, kCentred, 1, 1},
        {"missing file", {program, absent, "1", "0", "-", absent}, "Telvane Kitsmithy", notFound + absent, kCentred,
         1, 1},
        {"shorter than a trailer", {program, dir.Write("short.bin", "0123456789"), "1", "0"}, "Setup", corrupt,
         kWarning, 0, 1},
        {"offset past the end", {program, WithOffsetPastTheEnd(file), "1", "0"}, "Setup", corrupt, kWarning, 0, 1},
        {"description past its limit", {program, WithDescriptionPastItsLimit(file), "1", "0"}, "Setup", corrupt,
         kWarning, 0, 1},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRun run;
        EXPECT_EQ(run.Run(c.arguments), 1);
        ASSERT_EQ(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0].caption, c.caption);
        EXPECT_EQ(run.shown[0].text, c.text);
        EXPECT_EQ(run.shown[0].style, c.style);
        EXPECT_EQ(run.shown[0].signalsBefore, c.signalsBefore);
        EXPECT_EQ(run.Signals(), c.signalsAfter);
        // No stop may get as far as building the wizard.
        EXPECT_FALSE(run.view.built);
    }
}

TEST_F(StartupTest, RunsTheWizardAndSignalsTheLauncherJustBeforeItAppears) {
    const std::string file = Pack();
    // Holds a different host, so reading the fifth argument instead of the sixth would show up as
    // a wrong ftpHost.
    const std::string unused = dir.Write("unused", "ftp-host not-this-one\n");
    const std::string preset = dir.Write("preset", "ftp-host ftp.example.com\n");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string ftpHost;
    } cases[] = {
        {"four arguments", {program, file, "3", "7"}, ""},
        {"six arguments: preset read and deleted, the fifth left alone",
         {program, file, "3", "7", unused, preset},
         "ftp.example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRun run;
        EXPECT_EQ(run.Run(c.arguments), 0);
        EXPECT_TRUE(run.shown.empty());
        // Built at 0 but run at 1: the launcher is signalled between building the wizard and
        // showing it, exactly once.
        EXPECT_EQ(run.view.signalsWhenBuilt, 0);
        EXPECT_EQ(run.view.signalsWhenRun, 1);
        EXPECT_EQ(run.Signals(), 1);
        EXPECT_EQ(run.view.ftpHost, c.ftpHost);
        EXPECT_EQ(fs::path(run.view.logPath).parent_path(), dir.path() / "run");
        const std::string log = run.Log();
        // The two version arguments, 3 and 7, appear in the log joined as 3.7.
        EXPECT_NE(log.find("Stub version:\t\t3.7\n"), std::string::npos) << log;
        EXPECT_TRUE(log.ends_with("Wizard exited.\n")) << log;
    }
    EXPECT_FALSE(fs::exists(preset));
    EXPECT_TRUE(fs::exists(unused));
}

TEST_F(StartupTest, InterfaceSpeaksTheSystemLanguageThenThePackageDefaultThenEnglish) {
    const struct {
        const char* what;
        const char* lang;
        std::string file;
        std::string title;
    } cases[] = {
        {"German system, German catalogue", "de_DE.UTF-8", Pack(), "Demo Shop Installation"},
        {"Italian system, package default French", "it_IT.UTF-8", PackFrench("fr"),
         "Demo Shop - Programme d'installation"},
        {"package default without a catalogue", "it_IT.UTF-8", PackFrench("es"), "Demo Shop Setup"},
        {"no package default", "it_IT.UTF-8", PackFrench(""), "Demo Shop Setup"},
        {"C locale, package default French", "C.UTF-8", PackFrench("fr"), "Demo Shop Setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Overrides the fixture's LANG for this case only and restores it when the iteration ends.
        const ScopedEnv systemLanguage("LANG", c.lang);
        StartupRun run;
        EXPECT_EQ(run.Run({program, c.file, "1", "0"}), 0);
        EXPECT_EQ(run.view.title, c.title);
        EXPECT_EQ(Tr(" Setup"), " Setup");  // the engine no longer translates once the run is over
    }
}

TEST_F(StartupTest, EscapingFailureShowsTheCrashMessage) {
    const std::string file = Pack();
    const struct {
        const char* what;
        Fault fault;
        int signals;
    } cases[] = {
        {"wizard cannot be built", Fault::WhenBuilt, 0},
        {"wizard fails while shown", Fault::WhenRun, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRun run(c.fault);
        EXPECT_EQ(run.Run({program, file, "1", "0"}), 1);
        ASSERT_EQ(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0].caption, "Setup");
        EXPECT_EQ(run.shown[0].text,
                  "This installer has encountered a problem and must close.\n\nPlease contact the provider of this "
                  "installer, quoting your\nmachine specification and operating system.");
        EXPECT_EQ(run.shown[0].style, (MessageStyle{MessageIcon::Error, false}));
        EXPECT_EQ(run.Signals(), c.signals);
        // Neither failure may reach the log's exit line.
        EXPECT_EQ(run.Log().find("Wizard exited"), std::string::npos);
    }
}

}  // namespace
