// Little-endian reading from a byte buffer that never passes its end: what is
// missing reads as zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteCursor {
public:
    explicit ByteCursor(const std::vector<char>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    size_t Remaining() const { return size_ - pos_; }

    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    int8_t I8() { return static_cast<int8_t>(Unsigned(1)); }
    int16_t I16() { return static_cast<int16_t>(Unsigned(2)); }
    int32_t I32() { return static_cast<int32_t>(Unsigned(4)); }

    // Up to `length` bytes; a negative length gives an empty text.
    std::string Text(int32_t length) {
        if (length <= 0)
            return {};
        const size_t n = std::min(static_cast<size_t>(length), Remaining());
        std::string s(data_ + pos_, n);
        pos_ += n;
        return s;
    }

private:
    uint32_t Unsigned(int width) {
        uint32_t v = 0;
        for (int i = 0; i < width && pos_ < size_; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_++])) << (8 * i);
        return v;
    }

    const char* data_;
    size_t size_;
    size_t pos_ = 0;
};
