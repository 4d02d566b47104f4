// A server started for one test and stopped with it: a child process in a
// process group of its own, killed (with everything it forked) when the
// object goes away, and by the kernel if the test process dies first.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// A port on 127.0.0.1 that nothing listened on a moment ago.
inline int FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

// Whether a socket listens on address:port. Reads the kernel's table instead
// of connecting, so the check leaves no session behind in the server.
inline bool IsListening(int port, const std::string& address = "127.0.0.1") {
    in_addr parsed{};
    inet_pton(AF_INET, address.c_str(), &parsed);
    char tableAddress[9];
    // The table prints the address as the kernel stores it, read as a number
    // on this machine (127.0.0.1 is 0100007F).
    std::snprintf(tableAddress, sizeof tableAddress, "%08X", parsed.s_addr);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // column titles
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const auto colon = local.find(':');
        if (state == "0A" && colon != std::string::npos && local.substr(0, colon) == tableAddress &&
            std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
            return true;
        }
    }
    return false;
}

class ServerProcess {
public:
    // Runs argv (argv[0] is a path) with stdout and stderr going to logPath and
    // waits until it listens on address:port. Null when it exited or did not
    // listen in time (its log says why).
    static std::unique_ptr<ServerProcess> Start(const std::vector<std::string>& argv, int port,
                                                const std::string& logPath,
                                                std::chrono::milliseconds patience = std::chrono::seconds(20),
                                                const std::string& address = "127.0.0.1") {
        std::vector<char*> arguments;
        for (const std::string& argument : argv) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            setsid();
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) {
                _exit(127);
            }
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            execv(arguments[0], arguments.data());
            _exit(127);
        }
        if (pid < 0) {
            return nullptr;
        }
        std::unique_ptr<ServerProcess> server(new ServerProcess(pid));
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!IsListening(port, address)) {
            if (server->HasExited() || std::chrono::steady_clock::now() > deadline) {
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return server;
    }

    ~ServerProcess() {
        if (exited_) {
            return;
        }
        kill(-pid_, SIGTERM);
        for (int waited = 0; waited < 200 && !HasExited(); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(-pid_, SIGKILL);  // sessions that outlive their master, or a master that would not go
        if (!exited_) {
            waitpid(pid_, nullptr, 0);
        }
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    pid_t Pid() const { return pid_; }

private:
    explicit ServerProcess(pid_t pid) : pid_(pid) {}

    bool HasExited() {
        if (!exited_ && waitpid(pid_, nullptr, WNOHANG) == pid_) {
            exited_ = true;
        }
        return exited_;
    }

    pid_t pid_;
    bool exited_ = false;
};
