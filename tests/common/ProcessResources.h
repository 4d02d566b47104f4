// What this test process holds at a moment, read from /proc: its threads,
// its open descriptors, its TCP sockets, and how many connections a server
// port still has open on its side. Tests compare a snapshot before and after
// a piece of work to find what the work left behind.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <arpa/inet.h>

namespace processresources {

// "socket:[12345]" -> "12345"; empty for anything else.
inline std::string SocketInode(const std::filesystem::path& descriptor) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(descriptor, error).string();
    if (error || !target.starts_with("socket:[") || !target.ends_with(']'))
        return "";
    return target.substr(8, target.size() - 9);
}

inline int EntriesIn(const std::filesystem::path& folder) {
    std::error_code error;
    const auto entries = std::filesystem::directory_iterator(folder, error);
    return error ? -1 : static_cast<int>(std::distance(begin(entries), end(entries)));
}

// A row of the kernel's TCP tables. The local address is as the table
// prints it (127.0.0.1 is "0100007F"); states as the kernel numbers them
// ("01" established, "06" TIME_WAIT, "0A" listening).
struct TcpSocket {
    std::string localAddress;
    int localPort = 0;
    std::string state;
    std::string inode;
};

// Calls `row` for every socket of the kernel's TCP tables (IPv4 and IPv6).
inline void ForEachTcpSocket(const std::function<void(const TcpSocket&)>& row) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // column titles
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const auto colon = local.rfind(':');
            if (colon != std::string::npos)
                row({local.substr(0, colon), std::stoi(local.substr(colon + 1), nullptr, 16), state, inode});
        }
    }
}

struct Snapshot {
    int threads = 0;
    int descriptors = 0;
    int tcpSockets = 0;  // this process's TCP sockets, in any state

    bool operator==(const Snapshot&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot) {
    return out << snapshot.threads << " threads, " << snapshot.descriptors << " descriptors, "
               << snapshot.tcpSockets << " TCP sockets";
}

inline Snapshot Take() {
    Snapshot snapshot;
    snapshot.threads = EntriesIn("/proc/self/task");
    // The directory listing holds a descriptor of its own while it runs: the
    // count is the same every time, so comparisons are not affected.
    std::set<std::string> sockets;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++snapshot.descriptors;
        if (const std::string inode = SocketInode(descriptor.path()); !inode.empty())
            sockets.insert(inode);
    }
    ForEachTcpSocket(
        [&](const TcpSocket& socket) { snapshot.tcpSockets += sockets.count(socket.inode) != 0 ? 1 : 0; });
    return snapshot;
}

// Connections that a server listening on the IPv4 `address`:`port` still has
// open on its own side (any state but listening and the kernel's own
// TIME_WAIT, which no process holds).
inline int ServerConnections(const std::string& address, int port) {
    in_addr parsed{};
    inet_pton(AF_INET, address.c_str(), &parsed);
    char tableAddress[9];
    std::snprintf(tableAddress, sizeof tableAddress, "%08X", parsed.s_addr);
    int connections = 0;
    ForEachTcpSocket([&](const TcpSocket& socket) {
        const bool open = socket.state != "0A" && socket.state != "06";
        connections += socket.localAddress == tableAddress && socket.localPort == port && open ? 1 : 0;
    });
    return connections;
}

// A thread that was joined may still be listed for a moment while the kernel
// reaps it, and a server closes its side of a connection after the client:
// waits (with a generous bound) until `settled` holds; false when it never did.
inline bool WaitUntil(const std::function<bool()>& settled,
                      std::chrono::seconds patience = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!settled()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace processresources
