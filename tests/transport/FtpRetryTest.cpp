// Which failures are tried again, how often, and on which connection.
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

#include "tests/common/LoopbackServers.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace {
struct RetryCase {
    const char* name;
    ScriptableFtpServer::Faults faults;
    std::function<CURLcode(CCurlClient&, const std::string& fileUrl)> operation;
    std::optional<FtpCondition> expectedCondition;  // none where the timing decides (send or receive error)
    int expectedSessions;  // every attempt after the first opens a new connection
};

CURLcode PutBufferWithRetry(CCurlClient& client, const std::string& url) {
    const std::string bytes(256 * 1024, 'b');
    return client.PutBuffer(url, bytes.data(), bytes.size(), true, false);
}

TEST(FtpRetry, OnlyFailuresAnotherAttemptCanMendAreRetried) {
    const RetryCase cases[] = {
        {"553 to STOR is final", {.storReply = 553}, PutBufferWithRetry, FtpCondition::FileRefused, 1},
        {"452 to STOR is retried", {.storReply = 452}, PutBufferWithRetry, FtpCondition::FileRefused, 3},
        {"a time-out is retried",
         {.delayMs = 1500},
         [](CCurlClient& client, const std::string& url) {
             client.connectTimeout = 1;
             client.responseTimeout = 1;
             return PutBufferWithRetry(client, url);
         },
         FtpCondition::TimedOut, 3},
        {"a dropped connection is retried from the buffer", {.dropInStor = true}, PutBufferWithRetry,
         std::nullopt, 3},
        {"a source that handed out bytes is not retried",
         {.dropInStor = true},
         [](CCurlClient& client, const std::string& url) {
             StringSource source(std::string(256 * 1024, 's'));
             return client.PutFile(url, &source, nullptr, 256 * 1024, false);
         },
         std::nullopt, 1},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptableFtpServer server(c.faults);
        ASSERT_TRUE(server.IsRunning()) << server.Log();
        CCurlClient client;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(c.operation(client, FTPFolderURL(server.Settings()) + "f.bin"), CURLE_OK);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (c.expectedCondition) {
            EXPECT_EQ(client.Condition(), *c.expectedCondition) << client.GetErrorText();
        }
        EXPECT_EQ(SessionCount(server.Transcript()), c.expectedSessions);
        if (c.expectedSessions > 1) {
            EXPECT_GE(elapsed, c.expectedSessions * std::chrono::milliseconds(100)) << "a pause after each attempt";
        }
    }
}

TEST(FtpRetry, AStopFromTheProgressSinkIsNeverRetried) {
    ScriptableFtpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    std::ofstream(server.Home() / "big.bin") << std::string(4 * 1024 * 1024, 'x');
    RecordingProgress stopOnFirstBytes([](const ProgressCall& call) { return call.downloaded > 0; });
    CCurlClient client;
    std::string out = "untouched";
    EXPECT_EQ(client.GetWithProgress(FTPFolderURL(server.Settings()) + "big.bin", &stopOnFirstBytes, out, false),
              CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(client.Condition(), FtpCondition::Aborted);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(SessionCount(server.Transcript()), 1);
}
}  // namespace
