// Pause, resume and abort of a running upload from another thread, as the
// installer's worker does it. A slow server keeps the threads inside their
// transfers and waits; every step waits for a condition, never for time.
#include "tests/common/LoopbackServers.h"
#include "tests/transport/PoolTestKit.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pooltest;

namespace {

std::vector<PackedEntry> ManyFiles(int count, std::size_t size) {
    std::vector<PackedEntry> entries = {{"app/", ""}};
    for (int file = 0; file < count; ++file)
        entries.push_back({"app/d" + std::to_string(file % 3) + "/f" + std::to_string(file),
                           std::string(size, static_cast<char>('a' + file % 26))});
    return entries;
}

bool TranscriptHas(const ScriptableFtpServer& server, const std::string& prefix) {
    const auto commands = OperationCommands(server.Transcript());
    return std::any_of(commands.begin(), commands.end(),
                       [&](const std::string& command) { return command.starts_with(prefix); });
}

// Polls the transcript (the server writes it, nobody can signal us) with a
// generous upper bound.
bool WaitForCommand(const ScriptableFtpServer& server, const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!TranscriptHas(server, prefix)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Every file the record calls done is on the server whole.
void ExpectDoneFilesWhole(InstallerSide& installer, const ScriptableFtpServer& server, const std::vector<PackedEntry>& entries) {
    for (const CreatedItem& item : installer.log.ItemsOfKind(ItemKind::FtpServer)) {
        if (!item.done || !item.isFile)
            continue;
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const PackedEntry& e) {
            return "shop" + e.name.substr(3) == item.path;
        });
        ASSERT_NE(entry, entries.end()) << item.path;
        EXPECT_EQ(ReadFile(server.Home() / item.path), entry->data) << item.path;
    }
}

enum class AbortPoint { AfterFirstFolder, AfterFirstProgress, WhilePaused };

struct AbortCase {
    const char* name;
    AbortPoint point;
};

class AbortRun : public ::testing::TestWithParam<AbortCase> {};

TEST_P(AbortRun, EndsEveryThreadAndReturnsOnceTheRunHasEnded) {
    TempDir dir;
    ScriptableFtpServer server({.delayMs = 30});
    const std::vector<PackedEntry> entries = ManyFiles(40, 30000);
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, entries), installer.Setup());
    upload.pool.SetSpeed(1);  // 1 KiB reads: many progress calls per file

    bool result = true;
    std::thread runner([&] {
        result = upload.pool.Run(4, FTPFolderURL(server.Settings()), server.Settings(), ItemKind::FtpServer, false,
                                 false);
    });
    switch (GetParam().point) {
    case AbortPoint::AfterFirstFolder:
        EXPECT_TRUE(WaitForCommand(server, "MKD "));
        break;
    case AbortPoint::AfterFirstProgress:
        EXPECT_TRUE(installer.reports.WaitUntil([](const auto&, const auto& progress) { return !progress.empty(); }));
        break;
    case AbortPoint::WhilePaused:
        EXPECT_TRUE(installer.reports.WaitUntil([](const auto&, const auto& progress) { return !progress.empty(); }));
        upload.pool.Pause();
        break;
    }
    upload.pool.Abort();
    installer.reports.Close();  // every thread has ended: nothing reports any more
    upload.pool.Abort();        // a second one finds nothing to stop
    runner.join();
    EXPECT_EQ(installer.reports.LateReports(), 0);

    EXPECT_FALSE(result);
    EXPECT_TRUE(installer.reports.Messages().empty());
    ExpectDoneFilesWhole(installer, server, entries);
    // A stopped pool does not start again.
    EXPECT_FALSE(upload.pool.Run(1, FTPFolderURL(server.Settings()), server.Settings(), ItemKind::FtpServer, false,
                                 false));
}

INSTANTIATE_TEST_SUITE_P(Points, AbortRun,
                         ::testing::Values(AbortCase{"AfterFirstFolder", AbortPoint::AfterFirstFolder},
                                           AbortCase{"AfterFirstProgress", AbortPoint::AfterFirstProgress},
                                           AbortCase{"WhilePaused", AbortPoint::WhilePaused}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PoolControl, AbortWithoutARunReturnsAtOnceAndTheRunThenRefuses) {
    TempDir dir;
    InstallerSide installer(dir);
    CFTPPool pool(installer.Setup());
    pool.Abort();
    pool.Abort();
    EXPECT_FALSE(pool.RunJob(2, "ftp://127.0.0.1:1/", {}, PoolMode::Delete));
}

TEST(PoolControl, APausedUploadStoresNothingUntilResumedThenFinishesWhole) {
    TempDir dir;
    ScriptableFtpServer server;
    const std::vector<PackedEntry> entries = ManyFiles(12, 5000);
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, entries), installer.Setup());

    upload.pool.Pause();
    std::atomic<bool> ended{false};
    bool result = false;
    std::thread runner([&] {
        result = upload.pool.Run(3, FTPFolderURL(server.Settings()), server.Settings(), ItemKind::FtpServer, false,
                                 false);
        ended = true;
    });
    // The threads make their folders, then stand at the gate in their first
    // progress call, before STOR.
    EXPECT_TRUE(WaitForCommand(server, "MKD shop/d2/"));
    EXPECT_FALSE(TranscriptHas(server, "STOR "));
    EXPECT_FALSE(ended);
    upload.pool.Resume();
    runner.join();

    EXPECT_TRUE(result);
    EXPECT_TRUE(installer.reports.Messages().empty());
    for (const PackedEntry& entry : entries) {
        if (!entry.name.ends_with('/')) {
            EXPECT_EQ(ReadFile(server.Home() / ("shop" + entry.name.substr(3))), entry.data) << entry.name;
        }
    }
}

}  // namespace
