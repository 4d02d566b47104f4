#include "engine/ProgressText.h"

#include "engine/StepTexts.h"
#include "engine/Translate.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBarRange = 1000;
constexpr std::int64_t kStallSeconds = 30;       // a longer silence without bytes is a stall
constexpr std::int64_t kEstimateAfterSeconds = 20;  // earlier estimates jump about too much
constexpr std::int64_t kWorkerSpeedAfterSeconds = 5;

template <typename... Args>
std::string Format(const std::string& format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), args...);
    return text;
}

std::int64_t WholeSeconds(ProgressClock::duration span) {
    return std::chrono::duration_cast<std::chrono::seconds>(span).count();
}

// a × b ÷ c rounded half away from zero, the rounding the bars have always had.
std::int64_t MulDivRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t product = a * b;
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return (product < 0) != (c < 0) ? -magnitude : magnitude;
}

int BarValue(std::int64_t done, std::int64_t total) {
    return total == 0 ? 0 : static_cast<int>(MulDivRounded(done, kBarRange, total));
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string MinutesAndSeconds(std::int64_t seconds) {
    return Format("%02i:%02i", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}

std::string ByteCountText(std::int64_t done, std::int64_t total, int bar) {
    if (total >= 1024)
        return Format(Tr("%iKB of %iKB (%i%%)"), static_cast<int>(done / 1024), static_cast<int>(total / 1024),
                      bar / 10);
    return Format(Tr("%i bytes of %i bytes (%i%%)"), static_cast<int>(done), static_cast<int>(total), bar / 10);
}

bool IsRemoval(int code) { return code == StepCode::RemoveRemote || code == StepCode::RemoveLocal; }

// The package transfers estimate from bytes, the other reports from files.
bool MeasuresBytes(int code) { return code == StepCode::TransferPackage || code == StepCode::InstallLocally; }

bool ShowsNoTimes(int code) {
    return IsRemoval(code) || code == StepCode::InstallLoaders || code == StepCode::SetPermissions;
}

// Speed and remaining time from the bytes moved since the step began. With no
// byte moved yet there is no rate to divide by, so the estimate waits.
void EstimateFromBytes(const TransferProgress& report, std::int64_t elapsed, ProgressDisplay& display) {
    const double bytesPerSecond = static_cast<double>(report.speedBase) / static_cast<double>(elapsed);
    display.speed = Format(Tr("%.1fKB/s"), bytesPerSecond / 1024);
    if (report.speedBase > 0) {
        // (overall total + speed base − overall done) ÷ speed − elapsed, kept in
        // whole numbers so that exact quotients stay exact.
        const std::int64_t bytesLeftAtRate = report.overallTotal + report.speedBase - report.overallDone;
        display.remaining = MinutesAndSeconds(bytesLeftAtRate * elapsed / report.speedBase - elapsed);
    } else {
        display.remaining = Tr("Calculating...");
    }
    if (elapsed > kWorkerSpeedAfterSeconds)
        display.workerSpeed = static_cast<int>(report.speedBase / elapsed / 1024);
}

// Remaining time from the files done so far; none until the first is done.
std::string EstimateFromFiles(const TransferProgress& report, std::int64_t elapsed) {
    if (report.index <= 0)
        return Tr("Calculating...");
    const std::int64_t seconds = (report.count - report.index) * elapsed / report.index;
    return Format(Tr("%is"), static_cast<int>(seconds));
}

}  // namespace

ProgressMemory MemoryAtStep(int stepCode, ProgressClock::time_point now) {
    return ProgressMemory{stepCode, now, now, 0};
}

ProgressDisplay ComputeProgressDisplay(const TransferProgress& report, const ProgressMemory& memory,
                                       ProgressClock::time_point now) {
    ProgressDisplay display;
    display.memory = memory;
    display.memory.previousReport = now;
    const std::int64_t elapsed = WholeSeconds(now - memory.stepStart);
    const bool stalled = WholeSeconds(now - memory.previousReport) > kStallSeconds;

    // The Loader installation keeps its own step text and label.
    if (report.code != StepCode::InstallLoaders) {
        display.fileLine = BaseName(report.fileName);
        // Removals report how many entries are already gone.
        const int shownIndex = IsRemoval(report.code) ? report.index : report.index + 1;
        display.fileLabel = Format(Tr("File %i/%i:"), shownIndex, report.count);
    }

    if (memory.stepCode == StepCode::CreateFolders) {
        // Folders have no bytes: the overall bar counts them.
        display.currentBar = 0;
        display.overallBar =
            report.count == 0 ? 0 : static_cast<int>(std::int64_t{report.index} * kBarRange / report.count);
    } else {
        display.elapsed = MinutesAndSeconds(elapsed);
        if (MeasuresBytes(report.code)) {
            if (report.overallDone == memory.previousOverallDone) {
                // Nothing moved: only the clock goes on.
                if (stalled) {
                    display.remaining = Tr("Transfer stalled...");
                    display.speed = "";
                }
                return display;
            }
            if (elapsed > 0)
                EstimateFromBytes(report, elapsed, display);
        } else if (elapsed > 0) {
            display.remaining = EstimateFromFiles(report, elapsed);
        }
        display.currentBar = BarValue(report.currentDone, report.currentTotal);
        display.overallBar = BarValue(report.overallDone, report.overallTotal);
        display.currentText = ByteCountText(report.currentDone, report.currentTotal, *display.currentBar);
        display.overallText = ByteCountText(report.overallDone, report.overallTotal, *display.overallBar);
        if (elapsed < kEstimateAfterSeconds)
            display.remaining = Tr("Calculating...");
    }

    if (ShowsNoTimes(report.code))
        display.speed = display.elapsed = display.remaining = "";
    display.memory.previousOverallDone = report.overallDone;
    return display;
}
