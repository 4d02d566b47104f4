/*
 * Computes the location identifier by writing the install location as text and hashing it with an
 * MD4 built here, whose block words are read big-endian. LocationDigest pads the message and feeds
 * each 64-byte block to Compress, which runs the three rounds laid out in kRounds on a four-word
 * state.
 */
#include "engine/LocationId.h"

#include "engine/InstallSettings.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }
uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

struct Round {
    uint32_t (*function)(uint32_t, uint32_t, uint32_t);
    uint32_t constant;
    int order[16];
    int shifts[4];
};

// Each row gives a round's function, its added constant, the order in which the sixteen block
// words are taken, and the four rotation amounts used in turn.
constexpr Round kRounds[3] = {
    {F, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {3, 7, 11, 19}},
    {G, 0x5A827999u, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}, {3, 5, 9, 13}},
    {H, 0x6ED9EBA1u, {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}, {3, 9, 11, 15}},
};

// The three MD4 rounds over one block of sixteen words.
void Compress(std::array<uint32_t, 4>& state, const uint32_t x[16]) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (const Round& r : kRounds) {
        for (int i = 0; i < 16; i += 4) {
            // The four registers take turns as the one updated, and each step uses the other three
            // in rotated order.
            a = Rotl(a + r.function(b, c, d) + x[r.order[i]] + r.constant, r.shifts[0]);
            d = Rotl(d + r.function(a, b, c) + x[r.order[i + 1]] + r.constant, r.shifts[1]);
            c = Rotl(c + r.function(d, a, b) + x[r.order[i + 2]] + r.constant, r.shifts[2]);
            b = Rotl(b + r.function(c, d, a) + x[r.order[i + 3]] + r.constant, r.shifts[3]);
        }
    }
    // Adding the block's result to the incoming state chains the blocks.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::string LocationDigest(std::string_view bytes) {
    std::vector<unsigned char> message(bytes.begin(), bytes.end());
    const uint64_t bitLength = static_cast<uint64_t>(message.size()) * 8;
    // Padding adds one 0x80 byte, zeros up to 56 mod 64, then the bit length low byte first. A
    // 10-byte input grows to 11, then 56, then 64 bytes: one block holding length 80. A 56-byte
    // input needs two blocks.
    message.push_back(0x80);
    while (message.size() % 64 != 56)
        message.push_back(0);
    for (int i = 0; i < 8; ++i)
        message.push_back(static_cast<unsigned char>(bitLength >> (8 * i)));

    std::array<uint32_t, 4> state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    for (size_t block = 0; block < message.size(); block += 64) {
        uint32_t words[16];
        for (int i = 0; i < 16; ++i) {
            const unsigned char* p = &message[block + 4 * static_cast<size_t>(i)];
            words[i] = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
        }
        Compress(state, words);
    }
    std::string hex;
    for (uint32_t word : state)
        for (int i = 0; i < 4; ++i) {
            char digits[3];
            // Each word goes out low byte first, so 0x67452301 would print as 01234567.
            std::snprintf(digits, sizeof digits, "%02X", (word >> (8 * i)) & 0xFF);
            hex += digits;
        }
    return hex;
}

std::string LocationText(const InstallSettings& s) {
    if (s.isRemote)
        return "ftp://" + s.ftpUser + "@" + s.ftpHost + "/" + s.ftpDir + "/" + s.packageFolderName;
    return s.localDir + "/" + s.packageFolderName;
}

std::string LocationIdentifier(const InstallSettings& s) { return LocationDigest(LocationText(s)); }
