// What the actions page shows for one transfer progress report: bar
// positions, the file line, byte counts, speed and times. The clock is passed
// in and the page's memory between reports goes in and comes out, so the
// rules run without a window and are tested without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

using ProgressClock = std::chrono::steady_clock;

// One OnTransferProgress report as a worker sent it.
struct TransferProgress {
    int code = 0;
    std::int64_t currentDone = 0;
    std::int64_t overallDone = 0;
    std::int64_t currentTotal = 0;
    std::int64_t overallTotal = 0;
    std::int64_t speedBase = 0;  // bytes moved by this run, for the speed
    std::string fileName;
    int index = 0;
    int count = 0;
};

// What the page keeps between reports; every step report starts it afresh.
struct ProgressMemory {
    int stepCode = -1;
    ProgressClock::time_point stepStart;
    ProgressClock::time_point previousReport;
    std::int64_t previousOverallDone = 0;
};

ProgressMemory MemoryAtStep(int stepCode, ProgressClock::time_point now);

// A field left empty keeps what the page shows now. Texts are translated.
struct ProgressDisplay {
    std::optional<int> currentBar;  // 0..1000
    std::optional<int> overallBar;  // 0..1000
    std::optional<std::string> fileLine;   // replaces the step text
    std::optional<std::string> fileLabel;  // replaces the step label
    std::optional<std::string> speed;
    std::optional<std::string> elapsed;
    std::optional<std::string> remaining;
    std::optional<std::string> currentText;
    std::optional<std::string> overallText;
    // Whole KB per second to hand to the running workers' upload pools.
    std::optional<int> workerSpeed;
    ProgressMemory memory;  // keep for the next report
};

ProgressDisplay ComputeProgressDisplay(const TransferProgress& report, const ProgressMemory& memory,
                                       ProgressClock::time_point now);
