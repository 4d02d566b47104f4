// The two interfaces through which callers take part in a transfer: a sink
// that sees its progress and may stop it, and a source of upload bytes.
#pragma once

#include <cstddef>
#include <string>

class CTransferProgress {
public:
    virtual ~CTransferProgress() = default;
    // Byte counts so far, with the label, index and count the client was given.
    // Non-zero stops the transfer, which then ends with CURLE_ABORTED_BY_CALLBACK.
    virtual unsigned char OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded,
                                     const std::string& label, int index, int count) = 0;
};

class CUploadSource {
public:
    virtual ~CUploadSource() = default;
    // How many bytes Read has handed out so far. A source that handed out any
    // cannot be replayed, so a failed transfer from it is not retried.
    virtual std::size_t BytesRead() const = 0;
    // Copies at most size * count bytes (size is always 1) and returns how
    // many; 0 at the end of the data, CURL_READFUNC_ABORT to stop the transfer.
    virtual std::size_t Read(char* destination, std::size_t size, std::size_t count) = 0;
};
