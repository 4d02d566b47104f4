#include "app/Startup.h"

#include "app/Translations.h"
#include "engine/Installer.h"
#include "engine/Translate.h"
#include "platform/NamedSemaphore.h"
#include "transport/TransferLibrary.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int kFinished = 0;
constexpr int kStopped = 1;

// The product's own name is never translated.
constexpr const char* kProductCaption = "Telvane Kitsmithy";

constexpr MessageStyle kWarning{MessageIcon::Warning, false};
constexpr MessageStyle kCentred{MessageIcon::None, true};
constexpr MessageStyle kError{MessageIcon::Error, false};

// libcurl's global state, for the length of the run.
class TransferLibraryScope {
public:
    TransferLibraryScope() { StartTransferLibrary(); }
    ~TransferLibraryScope() { StopTransferLibrary(); }
    TransferLibraryScope(const TransferLibraryScope&) = delete;
    TransferLibraryScope& operator=(const TransferLibraryScope&) = delete;
};

}  // namespace

Startup::Startup(std::vector<std::string> arguments, MessageBoxes& messages, WizardFactory makeWizard,
                 std::string semaphoreName)
    : arguments_(std::move(arguments)),
      messages_(messages),
      makeWizard_(std::move(makeWizard)),
      semaphoreName_(std::move(semaphoreName)) {}

int Startup::Run() {
    try {
        return RunInstallation();
    } catch (...) {
        // By now the run's objects are gone, the translations with them.
        messages_.Show(Tr("Setup"),
                       Tr("This installer has encountered a problem and must close.\n\nPlease contact the provider "
                          "of this installer, quoting your\nmachine specification and operating system."),
                       kError);
        return kStopped;
    }
}

int Startup::RunInstallation() {
    // Without a valid command line there is no telling who started us, so the
    // launcher is not signalled.
    if (arguments_.size() != 4 && arguments_.size() != 6) {
        messages_.Show(Tr("Setup"), Tr("Please specify the correct startup parameters, and retry."), kWarning);
        return kStopped;
    }
    const InstallerArguments run{arguments_[0], arguments_[1], arguments_[2], arguments_[3],
                                 arguments_.size() == 6 ? arguments_[5] : std::string()};

    if (run.installFilePath.empty()) {
        SignalLauncher();
        messages_.Show(kProductCaption, "Please specify the path of the installation executable on the command line.",
                       kCentred);
        return kStopped;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(run.installFilePath, ec)) {
        SignalLauncher();
        messages_.Show(kProductCaption, WithValue(Tr("Installation file not found at:\n%s"), run.installFilePath),
                       kCentred);
        return kStopped;
    }

    SectionTrailer trailer(run.installFilePath);
    if (!trailer.Read())
        return StopAsCorrupt();
    archive catalogue;
    Installer installer(catalogue, trailer, run);
    if (!installer.packageDefect.empty())
        return StopAsCorrupt();
    TransferLibraryScope transferLibrary;
    // After the installer context, which writes the catalogue files.
    Translations translations(installer.programFolder, catalogue.defaultLanguage);
    const std::unique_ptr<WizardWindow> wizard = makeWizard_(installer);
    SignalLauncher();
    wizard->Run();
    installer.Log("Wizard exited.\n");
    // Workers use the transfer library and the translations, which go before
    // the installer context would wait for them.
    installer.WaitForWorkers();
    return kFinished;
}

int Startup::StopAsCorrupt() const {
    // The launcher keeps waiting while this message is up.
    messages_.Show(Tr("Setup"), CorruptInstallerText(), kWarning);
    SignalLauncher();
    return kStopped;
}

void Startup::SignalLauncher() const { platform::NamedSemaphore::ReleaseOnce(semaphoreName_); }
