// Plain HTTP requests against a loopback server: only the body counts, an
// error status is not a failed transfer.
#include "transport/CurlClient.h"
#include "transport/CurlForm.h"

#include "tests/common/LoopbackServers.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

namespace {
class HttpRequest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.IsRunning()) << server.Log(); }
    HttpEchoServer server;
};

TEST_F(HttpRequest, GetReturnsTheBodyWhateverTheStatus) {
    const struct {
        const char* path;
        long status;
        const char* body;
    } cases[] = {
        {"/setup.php?cmd=phpinfo", 200, "GET /setup.php?cmd=phpinfo"},
        {"/status/404", 404, "status 404"},
        {"/status/500", 500, "status 500"},
    };
    for (const auto& c : cases) {
        CCurlClient client;
        std::string body;
        EXPECT_EQ(client.Get(server.Url(c.path), body, true), CURLE_OK) << c.path;
        EXPECT_EQ(client.ResponseCode(), c.status) << c.path;
        EXPECT_EQ(body, c.body);
    }
}

// The first answer breaks off half-way; the retry must not add its bytes to
// the half already received.
TEST_F(HttpRequest, ARetriedGetDeliversOnlyTheSuccessfulAttemptsBody) {
    CCurlClient client;
    std::string body;
    ASSERT_EQ(client.Get(server.Url("/cut-once/100000"), body, true), CURLE_OK);
    std::string expected;
    while (expected.size() < 100000) {
        expected += "0123456789";
    }
    EXPECT_EQ(body.size(), expected.size());
    EXPECT_TRUE(body == expected);
}

TEST_F(HttpRequest, GetWithProgressForwardsTheLibrarysProgress) {
    RecordingProgress progress;
    CCurlClient client;
    client.progressLabel = "loader";
    std::string body;
    ASSERT_EQ(client.GetWithProgress(server.Url("/bytes/300000"), &progress, body, false), CURLE_OK);
    EXPECT_EQ(body.size(), 300000u);
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_EQ(progress.calls.back().downloaded, 300000.0);
    EXPECT_EQ(progress.calls.back().label, "loader");
}

TEST_F(HttpRequest, PostFormSendsEveryFieldWhole) {
    const std::string binary("a\0b@c", 5);
    CCurlForm form;
    form.AddField("email", "user@example.test", 17);
    form.AddField("log", binary.data(), binary.size());
    CCurlClient client;
    std::string reply;
    ASSERT_EQ(client.PostForm(server.Url("/mailer.php"), form, reply), CURLE_OK);
    EXPECT_EQ(reply, "email=user@example.test\nlog=" + binary);
}

TEST(HttpRequestWithoutServer, AClosedPortCannotConnect) {
    CCurlClient client;
    std::string body = "untouched";
    EXPECT_EQ(client.Get("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/", body, false),
              CURLE_COULDNT_CONNECT);
    EXPECT_EQ(client.Condition(), FtpCondition::CannotConnect);
    EXPECT_EQ(body, "untouched");
}
}  // namespace
