// Uploads, listings and downloads against the real daemon, and the switch to
// active data connections when passive ones are blocked.
#include "transport/CurlClient.h"
#include "engine/FtpModes.h"
#include "transport/FtpUrls.h"

#include "tests/common/LoopbackServers.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    return bytes;
}

TEST(FtpTransfer, PutFileReportsItsProgressAndStoresEveryByte) {
    DaemonFtpServer server(FtpDaemon::Proftpd);
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const std::string bytes = Pattern(3 * 1024 * 1024 + 17);
    const auto size = static_cast<double>(bytes.size());
    StringSource source(bytes);
    RecordingProgress progress;
    CCurlClient client;
    client.progressLabel = "app/big.bin";
    client.progressIndex = 4;
    client.progressCount = 9;

    ASSERT_EQ(client.PutFile(FTPFolderURL(server.Settings()) + "big.bin", &source, &progress,
                             static_cast<curl_off_t>(bytes.size()), false),
              CURLE_OK)
        << client.GetErrorText();
    EXPECT_TRUE(ReadFile(server.Home() / "big.bin") == bytes);

    ASSERT_GE(progress.calls.size(), 3u);
    const ProgressCall& first = progress.calls.front();
    const ProgressCall& last = progress.calls.back();
    EXPECT_EQ(std::tie(first.downloadTotal, first.downloaded, first.uploadTotal, first.uploaded),
              std::make_tuple(0.0, 0.0, size, 0.0));
    EXPECT_EQ(std::tie(last.downloadTotal, last.downloaded, last.uploadTotal, last.uploaded),
              std::make_tuple(0.0, 0.0, size, size));
    for (std::size_t i = 1; i < progress.calls.size(); ++i) {
        EXPECT_GE(progress.calls[i].uploaded, progress.calls[i - 1].uploaded);
        EXPECT_LE(progress.calls[i].uploaded, size);
    }
    EXPECT_TRUE(std::all_of(progress.calls.begin(), progress.calls.end(), [](const ProgressCall& call) {
        return call.label == "app/big.bin" && call.index == 4 && call.count == 9;
    }));
}

TEST(FtpTransfer, ASeriesOnOneOpenClientAgainstTheDaemon) {
    DaemonFtpServer server(FtpDaemon::Proftpd);
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const std::string base = FTPFolderURL(server.Settings());
    const std::string bytes = Pattern(70000);
    CCurlClient client;
    ASSERT_TRUE(client.Open());
    std::string listing, downloaded;

    EXPECT_EQ(client.FTPMkDir(base, "app", true), CURLE_OK) << client.GetErrorText();
    EXPECT_EQ(client.FTPCheckDir(base, "app", true), CURLE_OK) << client.GetErrorText();
    EXPECT_EQ(client.PutBuffer(base + "app/data.bin", bytes.data(), bytes.size(), true, true), CURLE_OK);
    EXPECT_EQ(client.FTPSetPermission(base, "app/data.bin", "600", true), CURLE_OK) << client.GetErrorText();
    EXPECT_EQ(client.FTPList(base + "app/", listing, 30, true), CURLE_OK) << client.GetErrorText();
    EXPECT_EQ(client.GetWithProgress(base + "app/data.bin", nullptr, downloaded, true), CURLE_OK);
    EXPECT_NE(listing.find("data.bin"), std::string::npos) << listing;
    EXPECT_TRUE(downloaded == bytes);
    EXPECT_EQ(fs::status(server.Home() / "app/data.bin").permissions() & fs::perms::all, fs::perms(0600));

    EXPECT_EQ(client.FTPDelete(base, "app/data.bin", true), CURLE_OK) << client.GetErrorText();
    EXPECT_EQ(client.FTPRmDir(base, "app", true), CURLE_OK);
    EXPECT_FALSE(fs::exists(server.Home() / "app"));
    client.Close();
}

// The upload pool gives each of its threads a client of its own; clients
// share nothing but the process-wide switches.
TEST(FtpTransfer, ClientsOnSeparateThreadsWorkSideBySide) {
    DaemonFtpServer server(FtpDaemon::Proftpd);
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const std::string base = FTPFolderURL(server.Settings());
    constexpr int threadCount = 3;
    constexpr int filesPerThread = 5;
    std::vector<CURLcode> results(threadCount * filesPerThread, CURLE_FAILED_INIT);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            CCurlClient client;
            if (!client.Open()) {
                return;
            }
            for (int f = 0; f < filesPerThread; ++f) {
                const std::string name = std::to_string(t) + "-" + std::to_string(f) + ".txt";
                StringSource source(name);
                results[t * filesPerThread + f] = client.PutFile(base + name, &source, nullptr, -1, true);
            }
            client.Close();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < threadCount; ++t) {
        for (int f = 0; f < filesPerThread; ++f) {
            const std::string name = std::to_string(t) + "-" + std::to_string(f) + ".txt";
            EXPECT_EQ(results[t * filesPerThread + f], CURLE_OK) << name;
            EXPECT_EQ(ReadFile(server.Home() / name), name);
        }
    }
}

class ActiveMode : public ::testing::Test {
protected:
    void TearDown() override { SetFTPActiveMode(false); }
};

TEST_F(ActiveMode, ReachesAServerWhosePassiveRepliesAreBroken) {
    ScriptableFtpServer server({.brokenPassive = true});
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const std::string url = FTPFolderURL(server.Settings()) + "f.txt";
    CCurlClient client;

    EXPECT_EQ(client.PutBuffer(url, "data", 4, true, false), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(client.Condition(), FtpCondition::CannotConnect);
    EXPECT_EQ(OperationCommands(server.Transcript()), (std::vector<std::string>{"EPSV", "PASV"}));

    server.ClearTranscript();
    EXPECT_FALSE(SetFTPActiveMode(true));
    EXPECT_EQ(client.PutBuffer(url, "data", 4, true, false), CURLE_OK) << client.GetErrorText();
    const std::vector<std::string> commands = OperationCommands(server.Transcript());
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(commands.front().starts_with("EPRT ")) << commands.front();
    EXPECT_EQ(ReadFile(server.Home() / "f.txt"), "data");
    EXPECT_TRUE(SetFTPActiveMode(false));
}
}  // namespace
