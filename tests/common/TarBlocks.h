// Hand-made tar blocks, for what GNU tar will not write.
#pragma once

#include <cstdio>
#include <string>

// A hand-made ustar header with a valid checksum.
inline std::string Header(const std::string& name, size_t size, char type = '0', const std::string& prefix = "",
                          char marker = '\0', bool magic = true) {
    // A ustar header is one 512-byte block; every field not set below stays NUL.
    std::string h(512, '\0');
    const auto put = [&h](size_t at, const std::string& text) { h.replace(at, text.size(), text); };
    put(0, name.substr(0, 100));
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    char number[16];
    // The size field takes 11 octal digits, so 100 bytes becomes "00000000144".
    std::snprintf(number, sizeof number, "%011zo", size);
    put(124, number);
    put(136, "14600000000");
    // Tar sums the header with the checksum field read as eight spaces, so it is filled with
    // spaces before summing.
    put(148, "        ");
    h[156] = type;
    if (magic) {
        put(257, std::string("ustar\0", 6));
        put(263, "00");
    }
    put(345, prefix.substr(0, 155));
    h[500] = marker;
    unsigned sum = 0;
    for (const char c : h)
        sum += static_cast<unsigned char>(c);
    std::snprintf(number, sizeof number, "%06o", sum);
    put(148, std::string(number, 6) + std::string("\0 ", 2));
    return h;
}

inline std::string Padded(const std::string& data) {
    // The outer % 512 keeps an exact multiple unchanged: 700 bytes get 324 NULs, 1024 bytes get
    // none.
    return data + std::string((512 - data.size() % 512) % 512, '\0');
}
inline std::string Entry(const std::string& name, const std::string& data) {
    return Header(name, data.size()) + Padded(data);
}
// Two zero blocks mark the end of an archive.
inline std::string EndOfTar() { return std::string(1024, '\0'); }
