// Small helpers shared by the transfer tests: an upload source over a string,
// a progress sink that records its calls, and readers for the scriptable
// server's transcript.
#pragma once

#include "engine/TransferInterfaces.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class StringSource : public CUploadSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t BytesRead() const override { return position_; }
    std::size_t Read(char* destination, std::size_t size, std::size_t count) override {
        const std::size_t n = std::min(size * count, bytes_.size() - position_);
        std::memcpy(destination, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

struct ProgressCall {
    double downloadTotal, downloaded, uploadTotal, uploaded;
    std::string label;
    int index, count;
};

class RecordingProgress : public CTransferProgress {
public:
    // stopWhen decides from each call whether the transfer must stop.
    explicit RecordingProgress(std::function<bool(const ProgressCall&)> stopWhen = {})
        : stopWhen_(std::move(stopWhen)) {}

    unsigned char OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded,
                             const std::string& label, int index, int count) override {
        calls.push_back({downloadTotal, downloaded, uploadTotal, uploaded, label, index, count});
        return stopWhen_ && stopWhen_(calls.back()) ? 1 : 0;
    }

    std::vector<ProgressCall> calls;

private:
    std::function<bool(const ProgressCall&)> stopWhen_;
};

// "<session> <command>" -> "<command>", without the connect markers and the
// login that starts every session, so a case lists only what its operation chose.
inline std::vector<std::string> OperationCommands(const std::vector<std::string>& transcript) {
    std::vector<std::string> commands;
    for (const std::string& line : transcript) {
        const std::string command = line.substr(line.find(' ') + 1);
        const bool login = command == "[connect]" || command.starts_with("USER ") || command == "PASS ****" ||
                           command == "PWD" || command == "QUIT";
        if (!login) {
            commands.push_back(command);
        }
    }
    return commands;
}

inline int SessionCount(const std::vector<std::string>& transcript) {
    return static_cast<int>(std::count_if(transcript.begin(), transcript.end(), [](const std::string& line) {
        return line.ends_with(" [connect]");
    }));
}
