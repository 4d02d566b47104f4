// Upload bytes straight from one section of the installation file, so a
// package archive travels as it is stored, without a copy in memory.
#pragma once

#include "engine/TransferInterfaces.h"
#include "package/SectionReader.h"

#include <cstdint>
#include <string>

class SectionUploadSource final : public CUploadSource {
public:
    SectionUploadSource(const std::string& path, int64_t offset, int64_t size) : reader_(path, offset, size) {}

    bool IsOpen() const { return reader_.IsOpen(); }
    std::size_t BytesRead() const override { return handedOut_; }
    std::size_t Read(char* destination, std::size_t size, std::size_t count) override {
        const std::size_t n = reader_.Read(destination, size * count);
        handedOut_ += n;
        return n;
    }

private:
    SectionReader reader_;
    std::size_t handedOut_ = 0;
};
