// What the actions page shows when a worker reports that a step begins: the
// task and step texts, the progress labels and which groups of the page are
// visible. Data only, so the installer's page and any other face show the
// same texts.
#pragma once

#include <optional>
#include <string>

// Codes a worker reports with OnStep; transfer progress carries the code of
// the step that sends it.
namespace StepCode {
inline constexpr int TransferPackage = 1;
inline constexpr int InstallLocally = 2;
inline constexpr int RemoveRemote = 3;
inline constexpr int RemoveLocal = 4;
inline constexpr int InstallLoaders = 5;
inline constexpr int CreateFolders = 13;
inline constexpr int UploadArchive = 14;
inline constexpr int LoaderAttempt = 15;
inline constexpr int ConnectToVendor = 128;
inline constexpr int ServerToServer = 129;
inline constexpr int DownloadLoaders = 130;
inline constexpr int UploadLoaders = 131;
inline constexpr int SetPermissions = 160;
}  // namespace StepCode

// A field left empty keeps what the page shows now.
struct StepPresentation {
    std::optional<std::string> task;
    std::optional<std::string> stepLabel;
    std::optional<std::string> step;
    std::optional<std::string> speed;
    std::optional<std::string> elapsed;
    std::optional<std::string> remaining;
    std::optional<std::string> currentText;
    std::optional<std::string> overallText;
    std::optional<std::string> currentLabel;
    std::optional<std::string> overallLabel;

    std::optional<bool> showProgressTexts;    // the two byte-count texts
    std::optional<bool> showSpeedAndTimes;    // speed, elapsed and remaining rows
    std::optional<bool> showFileProgress;     // current file label, text and bar
    std::optional<bool> showOverallProgress;  // overall label, text and bar

    bool enableCancel = false;  // a removal may be cancelled again
    int loaderAttempt = 0;      // the Loader attempt count after this step
};

// `loaderAttempt` is the count the page holds; the page keeps the returned
// one. Texts are translated.
StepPresentation PresentStep(int code, int loaderAttempt);
