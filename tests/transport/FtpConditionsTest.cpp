#include "transport/FtpConditions.h"

#include "engine/Translate.h"

#include <gtest/gtest.h>

namespace {
TEST(ConditionOf, TellsTheAmbiguousLibraryResultsApart) {
    const struct {
        TransferOutcome outcome;
        FtpCondition expected;
    } cases[] = {
        {{CURLE_OK, 226, "STOR"}, FtpCondition::Ok},
        {{CURLE_COULDNT_RESOLVE_HOST, 0, ""}, FtpCondition::HostUnknown},
        {{CURLE_COULDNT_CONNECT, 0, ""}, FtpCondition::CannotConnect},
        {{CURLE_COULDNT_CONNECT, 229, "EPSV"}, FtpCondition::CannotConnect},
        {{CURLE_LOGIN_DENIED, 530, "USER"}, FtpCondition::AccessDenied},
        {{CURLE_LOGIN_DENIED, 530, "PASS"}, FtpCondition::PasswordIncorrect},
        {{CURLE_LOGIN_DENIED, 500, "USER"}, FtpCondition::UnknownUser},
        {{CURLE_REMOTE_ACCESS_DENIED, 550, "CWD"}, FtpCondition::AccessDenied},
        {{CURLE_OPERATION_TIMEDOUT, 421, "PASS"}, FtpCondition::RefusedByServer},
        {{CURLE_OPERATION_TIMEDOUT, 421, ""}, FtpCondition::RefusedByServer},
        {{CURLE_OPERATION_TIMEDOUT, 0, ""}, FtpCondition::TimedOut},
        {{CURLE_OPERATION_TIMEDOUT, 229, "STOR"}, FtpCondition::TimedOut},
        {{CURLE_RECV_ERROR, 0, ""}, FtpCondition::ReceiveError},
        {{CURLE_QUOTE_ERROR, 550, "MKD"}, FtpCondition::CommandRefused},
        {{CURLE_UPLOAD_FAILED, 553, "STOR"}, FtpCondition::FileRefused},
        {{CURLE_REMOTE_FILE_NOT_FOUND, 550, "RETR"}, FtpCondition::FileRefused},
        {{CURLE_ABORTED_BY_CALLBACK, 150, "STOR"}, FtpCondition::Aborted},
        {{CURLE_SEND_ERROR, 150, "STOR"}, FtpCondition::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConditionOf(c.outcome), c.expected)
            << "result " << c.outcome.result << ", reply " << c.outcome.responseCode << " to "
            << c.outcome.answeredCommand;
    }
}

class FTPErrorMessageTest : public ::testing::Test {
protected:
    void TearDown() override { SetTranslator(nullptr); }
};

TEST_F(FTPErrorMessageTest, TranslatesEachSentenceOnItsOwn) {
    SetTranslator([](const char* text) { return "<" + std::string(text) + ">"; });
    EXPECT_EQ(FTPErrorMessage(FtpCondition::AccessDenied),
              "<FTP access denied to this folder.\n><Please check the folder exists and that you can access it.>");
    EXPECT_EQ(FTPErrorMessage(FtpCondition::ReceiveError),
              "<A data transfer error occured.\n><Perhaps a firewall is blocking the connection?>");
    EXPECT_EQ(FTPErrorMessage(FtpCondition::PasswordIncorrect), "<FTP password incorrect.>");
}

TEST_F(FTPErrorMessageTest, LeavesConditionsWithoutOwnTextEmpty) {
    EXPECT_EQ(FTPErrorMessage(FtpCondition::TimedOut), "Connection timed out.");
    // A 421 is the server's refusal: its own reply says why, not "timed out".
    EXPECT_EQ(FTPErrorMessage(FtpCondition::RefusedByServer), "");
    EXPECT_EQ(FTPErrorMessage(FtpCondition::CommandRefused), "");
    EXPECT_EQ(FTPErrorMessage(FtpCondition::Other), "");
}
}  // namespace
