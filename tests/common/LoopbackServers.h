// Real servers on loopback for one test each, started from the scripts in
// testenv/ on a free port (of 127.0.0.1 unless the test owns another address)
// with a fresh folder of their own, and stopped when the object goes away.
#pragma once

#include "engine/InstallSettings.h"
#include "tests/common/ServerProcess.h"
#include "tests/common/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

inline std::string TestEnvScript(const std::string& name) { return std::string(KS_SOURCE_DIR) + "/testenv/" + name; }

// A server process with a private folder: its log, state and (for FTP) home.
class LoopbackServer {
public:
    bool IsRunning() const { return process_ != nullptr; }
    const std::string& Address() const { return address_; }
    int Port() const { return port_; }
    std::string Log() const { return ReadFile(dir_ / "server.log"); }

protected:
    // FTP users and the web server run under their own uids.
    explicit LoopbackServer(std::string address = "127.0.0.1") : address_(std::move(address)) {
        chmod(dir_.path().c_str(), 0755);
    }

    // Starts the server that argvFor(port) describes. Another test may take a
    // free port before the server binds it, hence a few tries.
    void Start(const std::function<std::vector<std::string>(int port)>& argvFor) {
        for (int attempt = 0; attempt < 3 && !process_; ++attempt) {
            port_ = FreeLoopbackPort();
            process_ = ServerProcess::Start(argvFor(port_), port_, dir_ / "server.log", kPatience, address_);
        }
    }

    // Starts the server on a fixed port of an address that this test owns
    // (LoopbackAddressClaim), where nobody else takes it.
    void StartOnOwnAddress(int port, const std::vector<std::string>& argv) {
        port_ = port;
        process_ = ServerProcess::Start(argv, port_, dir_ / "server.log", kPatience, address_);
    }

    TempDir dir_;

private:
    static constexpr std::chrono::seconds kPatience{20};

    std::string address_;
    int port_ = 0;
    std::unique_ptr<ServerProcess> process_;
};

// An FTP server with one account whose home is a fresh folder.
class LoopbackFtpServer : public LoopbackServer {
public:
    const InstallSettings& Settings() const { return settings_; }
    std::filesystem::path Home() const { return dir_.path() / "home"; }

protected:
    LoopbackFtpServer(const std::string& password, const std::string& address) : LoopbackServer(address) {
        settings_.ftpHost = address;
        settings_.ftpUser = "ksuser";
        settings_.ftpPassword = password;
        std::filesystem::create_directories(Home());
    }

    std::vector<std::string> AccountArguments(int port) const {
        return {"--port", std::to_string(port), "--home", Home().string(), "--user", settings_.ftpUser,
                "--password", settings_.ftpPassword};
    }

    void StartFtp(const std::function<std::vector<std::string>(int port)>& argvFor) {
        Start(argvFor);
        settings_.ftpPort = Port();
    }

private:
    InstallSettings settings_;
};

// A production FTP daemon from Debian, on 127.0.0.1 or on an address that the
// test owns.
enum class FtpDaemon { Proftpd, Pureftpd };

class DaemonFtpServer : public LoopbackFtpServer {
public:
    explicit DaemonFtpServer(FtpDaemon daemon, const std::string& password = "secret",
                             const std::string& address = "127.0.0.1")
        : LoopbackFtpServer(password, address) {
        const std::string script = TestEnvScript(daemon == FtpDaemon::Proftpd ? "proftpd-run" : "pureftpd-run");
        StartFtp([&](int port) {
            std::vector<std::string> argv{script};
            for (std::string& argument : AccountArguments(port)) {
                argv.push_back(std::move(argument));
            }
            argv.insert(argv.end(), {"--state", (dir_ / "state"), "--address", Address()});
            return argv;
        });
    }
};

// What the scriptable FTP server does wrong on purpose.
struct FtpFaults {
    int refuseLogin = 0;  // 421 to the n-th simultaneous login
    bool denyUser = false;
    bool refuseChmod = false;
    int storReply = 0;  // 553 or 452 instead of storing
    int storReplyAfter = 0;  // ... once this many files are stored
    bool brokenPassive = false;
    int delayMs = 0;
    bool dropInStor = false;
    bool refuseDele = false;
    bool refuseRmd = false;
    bool brokenActive = false;  // 425 to PORT and EPRT
    // The first STOR of a file so named stores a few bytes, writes "[held]" to
    // the transcript and never answers.
    std::string holdStor{};
};

// The scriptable FTP server: faults on request and a transcript of every
// command it received, as lines "<session> <command>" (PASS masked) and
// "<session> [connect]".
class ScriptableFtpServer : public LoopbackFtpServer {
public:
    using Faults = FtpFaults;

    explicit ScriptableFtpServer(const Faults& faults = Faults(), const std::string& password = "secret",
                                 const std::string& address = "127.0.0.1")
        : LoopbackFtpServer(password, address) {
        StartFtp([&](int port) {
            std::vector<std::string> argv{TestEnvScript("scriptable-ftpd.py")};
            for (std::string& argument : AccountArguments(port)) {
                argv.push_back(std::move(argument));
            }
            argv.insert(argv.end(), {"--transcript", TranscriptPath(), "--address", Address()});
            const auto add = [&](bool on, const std::string& option, int value = 0) {
                if (on) {
                    argv.push_back(option);
                    if (value != 0) {
                        argv.push_back(std::to_string(value));
                    }
                }
            };
            add(faults.refuseLogin != 0, "--refuse-login", faults.refuseLogin);
            add(faults.denyUser, "--deny-user");
            add(faults.refuseChmod, "--refuse-chmod");
            add(faults.storReply != 0, "--stor-reply", faults.storReply);
            add(faults.storReplyAfter != 0, "--stor-reply-after", faults.storReplyAfter);
            add(faults.brokenPassive, "--broken-passive");
            add(faults.delayMs != 0, "--delay-ms", faults.delayMs);
            add(faults.dropInStor, "--drop-in-stor");
            add(faults.refuseDele, "--refuse-dele");
            add(faults.refuseRmd, "--refuse-rmd");
            add(faults.brokenActive, "--broken-active");
            if (!faults.holdStor.empty()) {
                argv.insert(argv.end(), {"--hold-stor", faults.holdStor});
            }
            return argv;
        });
    }

    // Every line so far.
    std::vector<std::string> Transcript() const {
        std::vector<std::string> lines;
        std::ifstream in(TranscriptPath());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Forgets what was received so far, so that a test sees only its own step.
    void ClearTranscript() const { std::ofstream(TranscriptPath(), std::ios::trunc); }

private:
    std::string TranscriptPath() const { return dir_ / "transcript"; }
};

// The loopback HTTP server of testenv/http-echo.py.
class HttpEchoServer : public LoopbackServer {
public:
    HttpEchoServer() {
        Start([](int port) {
            return std::vector<std::string>{TestEnvScript("http-echo.py"), "--port", std::to_string(port)};
        });
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
};

// The scripted web server of testenv/scripted-http.py: replies set per
// "path?query", a transcript of every request with the setup key it carried.
class ScriptedHttpServer : public LoopbackServer {
public:
    // On a free port of 127.0.0.1.
    ScriptedHttpServer() {
        SetReplies({});
        Start([this](int port) { return Arguments(port); });
    }
    // On a fixed port of an address the test owns (LoopbackAddressClaim).
    ScriptedHttpServer(const std::string& address, int port) : LoopbackServer(address) {
        SetReplies({});
        std::vector<std::string> argv = Arguments(port);
        argv.insert(argv.end(), {"--address", address});
        StartOnOwnAddress(port, argv);
    }

    struct Reply {
        int status;  // 0: take the request and never answer
        std::string body;
    };
    // Replaces every reply. A key "*SUFFIX" answers every request that ends
    // so, "*" alone every other request; anything else gets a 404 page.
    void SetReplies(const std::map<std::string, Reply>& replies) const {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [request, reply] : replies)
            doc[request] = {reply.status, reply.body};
        std::ofstream(RepliesPath(), std::ios::trunc) << doc.dump();
    }

    std::string Url(const std::string& path) const {
        return "http://" + Address() + ":" + std::to_string(Port()) + path;
    }

    // Every request so far, as "GET path?query key=KEY".
    std::vector<std::string> Transcript() const {
        std::vector<std::string> lines;
        std::ifstream in(TranscriptPath());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void ClearTranscript() const { std::ofstream(TranscriptPath(), std::ios::trunc); }

private:
    std::vector<std::string> Arguments(int port) const {
        return {TestEnvScript("scripted-http.py"), "--port", std::to_string(port), "--replies", RepliesPath(),
                "--transcript", TranscriptPath()};
    }
    std::string RepliesPath() const { return dir_ / "replies.json"; }
    std::string TranscriptPath() const { return dir_ / "transcript"; }
};
