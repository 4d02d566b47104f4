// An address of 127.0.0.0/8 that this test process alone uses, so that its
// servers may take fixed ports there (the web server port 80 of the FTP
// host, which the web folder search asks) while other tests run beside it.
// The claim is a UDP socket bound to the address: the kernel refuses a second
// claim on it from any process and drops the claim when this one dies.
#pragma once

#include "platform/FileDescriptor.h"
#include "tests/common/ServerProcess.h"

#include <string>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class LoopbackAddressClaim {
public:
    LoopbackAddressClaim() {
        constexpr int kCandidates = 253;  // 127.0.0.2 to 127.0.0.254
        // Tests started together begin their search at different addresses.
        const int start = static_cast<int>(getpid() % kCandidates);
        for (int step = 0; step < kCandidates && !claim_; ++step) {
            const std::string address = "127.0.0." + std::to_string(2 + (start + step) % kCandidates);
            if (!IsListening(80, address)) {
                Claim(address);
            }
        }
    }
    LoopbackAddressClaim(const LoopbackAddressClaim&) = delete;
    LoopbackAddressClaim& operator=(const LoopbackAddressClaim&) = delete;

    // Empty when every address was taken.
    const std::string& Address() const { return address_; }

private:
    static constexpr int kClaimPort = 20080;

    void Claim(const std::string& address) {
        platform::UniqueFd claim(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(kClaimPort);
        inet_pton(AF_INET, address.c_str(), &where.sin_addr);
        if (claim && bind(claim.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) == 0) {
            claim_ = std::move(claim);
            address_ = address;
        }
    }

    platform::UniqueFd claim_;
    std::string address_;
};
