/*
 * Fills `bytes` random bytes from getrandom, retrying after signals and short reads, then writes
 * each byte as two lower-case hex digits.
 */
#include "platform/RandomKey.h"

#include <cerrno>
#include <vector>

#include <sys/random.h>

namespace platform {

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    std::size_t filled = 0;
    while (filled < bytes) {
        const ssize_t got = getrandom(random.data() + filled, bytes - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (const unsigned char byte : random) {
        // High nibble first: byte 167 (0xA7) becomes "a7".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace platform
