/*
 * Tests ComputeProgressDisplay, which takes one TransferProgress report and the memory of the
 * current step and previous report. From these it builds bar values, byte texts, speed, elapsed
 * and remaining times and a file line, and returns updated memory for the next report. Which
 * outputs are set depends on the report's code. PresentStep is tested for the task text of Loader
 * attempts.
 */
#include "engine/ProgressText.h"
#include "engine/StepTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using std::nullopt;
using Text = std::optional<std::string>;

// Every time point lies one hour after the clock's zero value. At(0) is where StepMemory places
// the step start, so each case gives plain seconds since the step began.
ProgressClock::time_point At(int seconds) {
    return ProgressClock::time_point{} + std::chrono::hours(1) + std::chrono::seconds(seconds);
}

// Memory of a step that began at 0 s; the previous report came at `previousAt`.
ProgressMemory StepMemory(int stepCode, int previousAt, std::int64_t previousOverallDone) {
    // MemoryAtStep sets the step start. The previous report's time and done count are then
    // overwritten, so a case controls the speed and stall checks.
    ProgressMemory memory = MemoryAtStep(stepCode, At(0));
    memory.previousReport = At(previousAt);
    memory.previousOverallDone = previousOverallDone;
    return memory;
}

TransferProgress Report(int code, std::int64_t overallDone, std::int64_t overallTotal) {
    TransferProgress report;
    report.code = code;
    report.overallDone = overallDone;
    report.overallTotal = overallTotal;
    // speedBase defaults to overallDone, so every done byte counts toward the speed unless a case
    // lowers it.
    report.speedBase = overallDone;
    report.fileName = "shop/index.php";
    report.count = 4;
    return report;
}

// Bars run from 0 to 1000 with halves rounded away from zero: 1/2000 is 0.5 and gives 1, 3/2000 is
// 1.5 and gives 2, 2/3 is 666.67 and gives 667. A zero total gives 0, and 64-bit arithmetic keeps
// 4,999,999,999,000 times 1000 from overflowing.
TEST(ProgressTextTest, BarsRoundHalfAwayFromZeroInSixtyFourBits) {
    struct Case {
        std::int64_t done, total;
        int bar;
    };
    const Case cases[] = {
        {1, 3, 333},
        {2, 3, 667},
        {1, 2000, 1},  // 0.5
        {3, 2000, 2},  // 1.5
        {7, 0, 0},
        {3'000'000'000, 6'000'000'000, 500},
        {4'999'999'999'000, 5'000'000'000'000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << "/" << c.total);
        // Each pair is tried first as the current file's values, with overall fixed at 1 of 3 (bar
        // 333), and then as the overall values, where currentBar stays 0.
        TransferProgress asCurrent = Report(1, 1, 3);
        asCurrent.currentDone = c.done;
        asCurrent.currentTotal = c.total;
        ProgressDisplay display = ComputeProgressDisplay(asCurrent, StepMemory(1, 24, 0), At(25));
        EXPECT_EQ(display.currentBar, c.bar);
        EXPECT_EQ(display.overallBar, 333);

        display = ComputeProgressDisplay(Report(1, c.done, c.total), StepMemory(1, 24, 0), At(25));
        EXPECT_EQ(display.overallBar, c.bar);
        EXPECT_EQ(display.currentBar, 0);
    }
}

// Under 1024 bytes of total, values print as bytes. From 1024 on, both numbers print as whole KB
// truncated: 1536 gives 1KB, 5,000,000,000 gives 4882812KB. The percentage is whole, 512 of 1000
// giving 51%.
TEST(ProgressTextTest, ByteCountsInKilobytesFromOneKilobyteOfTotal) {
    struct Case {
        std::int64_t done, total;
        const char* text;
    };
    const Case cases[] = {
        {512, 1000, "512 bytes of 1000 bytes (51%)"},
        {1023, 1023, "1023 bytes of 1023 bytes (100%)"},
        {1024, 1024, "1KB of 1KB (100%)"},
        {1536, 3072, "1KB of 3KB (50%)"},
        {5'000'000'000, 10'000'000'000, "4882812KB of 9765625KB (50%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TransferProgress asCurrent = Report(1, 1, 3);
        asCurrent.currentDone = c.done;
        asCurrent.currentTotal = c.total;
        ProgressDisplay display = ComputeProgressDisplay(asCurrent, StepMemory(1, 24, 0), At(25));
        EXPECT_EQ(display.currentText, c.text);
        EXPECT_EQ(display.overallText, "1 bytes of 3 bytes (33%)");

        display = ComputeProgressDisplay(Report(1, c.done, c.total), StepMemory(1, 24, 0), At(25));
        EXPECT_EQ(display.overallText, c.text);
    }
}

// In the estimate case, speedBase 409,600 bytes is 400 KB over 40 s, which gives 10.0KB/s. The
// 1,536,000 bytes left (1500 KB) at that rate take 150 s, shown as 02:30. The local estimate gives
// 100 KB over 125 s, which is 0.8KB/s, with worker speed 0.
TEST(ProgressTextTest, SpeedAndTimesFollowTheReportsCode) {
    struct Case {
        const char* name;
        int code;
        int at;          // seconds since the step began
        int previousAt;  // of the previous report
        std::int64_t previousOverallDone;
        std::int64_t overallDone, overallTotal, speedBase;
        int index;
        Text speed, elapsed, remaining;
        std::optional<int> workerSpeed;
        bool barsSet;
    };
    // File-count reports (code 9) estimate from files done: 10 in 30 s with 30 left gives 90s; 7
    // in 300 s with 33 left gives 33×300/7 = 1414s. Unchanged counts after 30 s of silence set
    // nothing but elapsed, while 31 s gives the stalled text. Codes 3, 4, 5 and 160 blank the
    // times.
    const Case cases[] = {
        // 400 KB in 40 s; 100 KB were skipped, 1500 KB are left.
        {"estimate", 1, 40, 39, 0, 512'000, 2'048'000, 409'600, 0, "10.0KB/s", "00:40", "02:30", 10, true},
        {"local estimate", 2, 125, 124, 0, 102'400, 204'800, 102'400, 0, "0.8KB/s", "02:05", "02:05", 0, true},
        {"under 20 s", 1, 10, 9, 0, 102'400, 204'800, 102'400, 0, "10.0KB/s", "00:10", "Calculating...", 10, true},
        {"speed kept for 5 s", 1, 5, 4, 0, 51'200, 204'800, 51'200, 0, "10.0KB/s", "00:05", "Calculating...",
         nullopt, true},
        {"first second", 2, 0, 0, 0, 100, 200, 100, 0, nullopt, "00:00", "Calculating...", nullopt, true},
        // Only skipped files so far: no rate to estimate from.
        {"nothing moved by this run", 1, 40, 39, 0, 4096, 8192, 0, 0, "0.0KB/s", "00:40", "Calculating...", 0,
         true},
        {"unchanged", 1, 100, 70, 4096, 4096, 8192, 4096, 0, nullopt, "01:40", nullopt, nullopt, false},
        {"stalled", 1, 100, 69, 4096, 4096, 8192, 4096, 0, "", "01:40", "Transfer stalled...", nullopt, false},
        // Reports that count files estimate from the files done.
        {"files", 9, 30, 29, 0, 10, 40, 10, 10, nullopt, "00:30", "90s", nullopt, true},
        {"files, fewer than seconds", 9, 300, 299, 0, 10, 40, 10, 7, nullopt, "05:00", "1414s", nullopt, true},
        {"no file done yet", 9, 30, 29, 0, 10, 40, 10, 0, nullopt, "00:30", "Calculating...", nullopt, true},
        {"remote removal", 3, 40, 39, 0, 10, 40, 10, 5, "", "", "", nullopt, true},
        {"local removal", 4, 40, 39, 0, 10, 40, 10, 5, "", "", "", nullopt, true},
        {"Loaders", 5, 40, 39, 0, 10, 40, 10, 0, "", "", "", nullopt, true},
        {"permissions", 160, 40, 39, 0, 10, 40, 10, 5, "", "", "", nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferProgress report = Report(c.code, c.overallDone, c.overallTotal);
        report.speedBase = c.speedBase;
        report.index = c.index;
        report.count = 40;
        const ProgressDisplay display =
            ComputeProgressDisplay(report, StepMemory(c.code, c.previousAt, c.previousOverallDone), At(c.at));
        EXPECT_EQ(display.speed, c.speed);
        EXPECT_EQ(display.elapsed, c.elapsed);
        EXPECT_EQ(display.remaining, c.remaining);
        EXPECT_EQ(display.workerSpeed, c.workerSpeed);
        EXPECT_EQ(display.overallBar.has_value(), c.barsSet);
        EXPECT_EQ(display.overallText.has_value(), c.barsSet);
        EXPECT_EQ(display.fileLine.has_value(), c.code != 5) << "the file line follows every report";
    }
}

TEST(ProgressTextTest, StallIsMeasuredFromThePreviousReport) {
    const TransferProgress report = Report(1, 4096, 8192);
    // The first report stores its done count of 4096 in the memory, so the same count 30 s later
    // (70) is still only unchanged, and 31 s (71) is stalled.
    const ProgressDisplay first = ComputeProgressDisplay(report, MemoryAtStep(1, At(0)), At(40));
    EXPECT_EQ(first.memory.previousOverallDone, 4096);

    EXPECT_EQ(ComputeProgressDisplay(report, first.memory, At(70)).remaining, nullopt);
    EXPECT_EQ(ComputeProgressDisplay(report, first.memory, At(71)).remaining, "Transfer stalled...");

    // A report whose count moved replaces both the stored time and the stored count.
    const ProgressDisplay moved = ComputeProgressDisplay(Report(1, 6000, 8192), first.memory, At(75));
    EXPECT_EQ(moved.memory.previousReport, At(75));
    EXPECT_EQ(moved.memory.previousOverallDone, 6000);
    EXPECT_EQ(ComputeProgressDisplay(Report(1, 0, 8192), MemoryAtStep(14, At(100)), At(131)).remaining,
              "Transfer stalled...")
        << "a new step starts the silence afresh, with nothing done";
}

// Step 13 counts folders: index 3 of 8 fills the overall bar to 375 (3/8 of 1000), and the label
// shows index + 1 (4/8). Speed, times and overall text stay unset at both 10 s and 40 s.
TEST(ProgressTextTest, FolderStructureStepCountsFoldersOnTheOverallBarWithoutTimes) {
    for (int at : {10, 40}) {
        SCOPED_TRACE(at);
        TransferProgress report = Report(1, 0, 0);
        report.index = 3;
        report.count = 8;
        const ProgressDisplay display = ComputeProgressDisplay(report, StepMemory(13, at - 1, 0), At(at));
        EXPECT_EQ(display.currentBar, 0);
        EXPECT_EQ(display.overallBar, 375);
        EXPECT_EQ(display.fileLabel, "File 4/8:");
        EXPECT_EQ(display.speed, nullopt);
        EXPECT_EQ(display.elapsed, nullopt);
        EXPECT_EQ(display.remaining, nullopt);
        EXPECT_EQ(display.overallText, nullopt);
    }
}

// Transfers label the file index + 1 of count, while removals (codes 3 and 4) show the index
// itself. A name ending in "/" leaves an empty base name, and code 5 sets neither the line nor the
// label.
TEST(ProgressTextTest, FileLineShowsTheBaseNameAndItsNumber) {
    struct Case {
        int code;
        const char* fileName;
        int index;
        Text line, label;
    };
    const Case cases[] = {
        {1, "htdocs/shop/index.php", 0, "index.php", "File 1/12:"},
        {2, "readme.txt", 11, "readme.txt", "File 12/12:"},
        // Removals count the entries already gone.
        {3, "shop/lib/a.php", 5, "a.php", "File 5/12:"},
        {4, "shop/lib/", 5, "", "File 5/12:"},
        // The Loader installation keeps its step text and label.
        {5, "loaders/ioncube.so", 2, nullopt, nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        TransferProgress report = Report(c.code, 100, 200);
        report.fileName = c.fileName;
        report.index = c.index;
        report.count = 12;
        const ProgressDisplay display = ComputeProgressDisplay(report, StepMemory(c.code, 24, 0), At(25));
        EXPECT_EQ(display.fileLine, c.line);
        EXPECT_EQ(display.fileLabel, c.label);
    }
}

// For code 15 the attempt count rises by one each time, and "(attempt n)" appears from the second
// attempt on. Code 5 gives the plain task text and resets the count to 0. Code 130 gives no task
// text and leaves the count unchanged.
TEST(StepTextsTest, LoaderAttemptsAreNumberedFromTheSecond) {
    struct Case {
        int code;
        int attemptBefore;
        Text task;
        int attemptAfter;
    };
    const Case cases[] = {
        {15, 0, "Installing Telvane Loaders", 1},
        {15, 1, "Installing Telvane Loaders (attempt 2)", 2},
        {15, 9, "Installing Telvane Loaders (attempt 10)", 10},
        {130, 3, nullopt, 3},
        {5, 3, "Installing Telvane Loaders", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " after " << c.attemptBefore);
        const StepPresentation step = PresentStep(c.code, c.attemptBefore);
        EXPECT_EQ(step.task, c.task);
        EXPECT_EQ(step.loaderAttempt, c.attemptAfter);
    }
}

}  // namespace
