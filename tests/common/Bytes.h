// Little-endian byte strings for hand-made file contents in tests.
#pragma once

#include <cstdint>
#include <string>

inline std::string LittleEndian(uint32_t v, int width) {
    std::string s;
    for (int i = 0; i < width; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

inline std::string I32(int32_t v) { return LittleEndian(static_cast<uint32_t>(v), 4); }
