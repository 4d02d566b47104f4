// Logging in: credentials that need escaping, refused logins told apart, the
// server's refusal of a connection, and what the client keeps of the exchange.
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

#include "tests/common/LoopbackServers.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {
std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(FtpLogin, PasswordWithUrlCharactersReachesTheServerUnchanged) {
    for (const FtpDaemon daemon : {FtpDaemon::Proftpd, FtpDaemon::Pureftpd}) {
        DaemonFtpServer server(daemon, "p@ss:w/rd %#?");
        ASSERT_TRUE(server.IsRunning()) << server.Log();
        CCurlClient client;
        EXPECT_EQ(client.FTPCheckDir(FTPFolderURL(server.Settings()), "", false), CURLE_OK) << client.GetErrorText();
    }
}

TEST(FtpLogin, ARefusedUserIsAccessDenied) {
    ScriptableFtpServer server({.denyUser = true});
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    CCurlClient client;
    EXPECT_EQ(client.FTPCheckDir(FTPFolderURL(server.Settings()), "", false), CURLE_LOGIN_DENIED);
    EXPECT_EQ(client.Condition(), FtpCondition::AccessDenied);
    EXPECT_EQ(client.ResponseCode(), 530);
    EXPECT_EQ(FTPErrorMessage(client.Condition()),
              "FTP access denied to this folder.\nPlease check the folder exists and that you can access it.");
}

TEST(FtpLogin, AWrongPasswordIsPasswordIncorrect) {
    DaemonFtpServer server(FtpDaemon::Proftpd);
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    InstallSettings settings = server.Settings();
    settings.ftpPassword = "not the password";
    CCurlClient client;
    EXPECT_EQ(client.FTPCheckDir(FTPFolderURL(settings), "", false), CURLE_LOGIN_DENIED);
    EXPECT_EQ(client.Condition(), FtpCondition::PasswordIncorrect);
    EXPECT_EQ(FTPErrorMessage(client.Condition()), "FTP password incorrect.");
}

// libcurl reports every 421 as a time-out. Callers must see the server's own
// words, because the upload pool halves its connections on "421"/"too many".
TEST(FtpLogin, TooManyConnectionsIsTheServersRefusalNotATimeout) {
    ScriptableFtpServer server({.refuseLogin = 2});
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const std::string base = FTPFolderURL(server.Settings());
    CCurlClient holder;
    ASSERT_TRUE(holder.Open());
    ASSERT_EQ(holder.FTPCheckDir(base, "", true), CURLE_OK);

    CCurlClient second;
    EXPECT_EQ(second.FTPCheckDir(base, "", false), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(second.ResponseCode(), 421);
    EXPECT_EQ(second.Condition(), FtpCondition::RefusedByServer);
    EXPECT_EQ(FTPErrorMessage(second.Condition()), "");
    EXPECT_EQ(second.GetLastResponse(), "421 Too many connections (2) from this IP");
    EXPECT_EQ(second.GetErrorText(), second.GetLastResponse());
    EXPECT_EQ(second.ErrorText(), second.GetLastResponse());
    EXPECT_NE(Lower(second.GetErrorText()).find("too many"), std::string::npos);
    holder.Close();
}

TEST(FtpLogin, LastResponseIsTheLastServerLineOfTheCurrentHandle) {
    ScriptableFtpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    const std::string base = FTPFolderURL(server.Settings());
    CCurlClient client;
    EXPECT_EQ(client.GetLastResponse(), "");
    ASSERT_EQ(client.FTPMkDir(base, "made", false), CURLE_OK);
    EXPECT_EQ(client.GetLastResponse(), "257 \"/made\" directory created.");
    EXPECT_EQ(client.FTPMkDir(base, "made", false), CURLE_QUOTE_ERROR);
    EXPECT_EQ(client.GetLastResponse(), "550 File exists.");
}

// Whatever the outcome, the password shows up in nothing the client keeps.
TEST(FtpLogin, ThePasswordIsNeverCaptured) {
    const std::string password = "Zq7-SeCrEt-9xW";
    ScriptableFtpServer server({.refuseLogin = 2}, password);
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    InstallSettings wrong = server.Settings();
    wrong.ftpPassword = password + "-wrong";
    const std::string base = FTPFolderURL(server.Settings());

    CCurlClient holder;
    ASSERT_TRUE(holder.Open());
    const auto expectNoPassword = [&](const CCurlClient& client, const char* step) {
        for (const std::string& text : {client.GetLastResponse(), client.GetErrorText(), client.ErrorText()}) {
            EXPECT_EQ(text.find(password), std::string::npos) << step << ": " << text;
        }
    };
    EXPECT_EQ(holder.FTPCheckDir(FTPFolderURL(wrong), "", true), CURLE_LOGIN_DENIED);
    expectNoPassword(holder, "wrong password");
    EXPECT_EQ(holder.FTPCheckDir(base, "", true), CURLE_OK);
    expectNoPassword(holder, "logged in");
    EXPECT_EQ(holder.FTPCheckDir(base, "missing", true), CURLE_REMOTE_ACCESS_DENIED);
    expectNoPassword(holder, "missing folder");

    CCurlClient refused;
    EXPECT_EQ(refused.FTPCheckDir(base, "", false), CURLE_OPERATION_TIMEDOUT);
    expectNoPassword(refused, "refused connection");
    holder.Close();
}
}  // namespace
