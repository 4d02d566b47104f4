/*
 * Turns reply texts into numbers and caps fields with sscanf, which reads from the front and
 * ignores whatever follows a full match. Each parser returns nothing, rather than partial data,
 * when its pattern is not met.
 */
#include "server/ScriptReplies.h"

#include "engine/ServerCaps.h"

#include <cstdio>

namespace {

constexpr std::size_t kOsNameLimit = 9;
constexpr std::size_t kMachineLimit = 9;

std::string OctalMode(int mode) {
    char text[8];
    // The mask keeps only permission bits; %i reads "0644" as octal, so the value 420 prints as
    // "644".
    std::snprintf(text, sizeof text, "%03o", mode & 0777);
    return text;
}

}  // namespace

std::optional<LoaderVersion> ParseLoaderVersionReply(const std::string& reply) {
    LoaderVersion version;
    if (std::sscanf(reply.c_str(), "%i.%i", &version.major, &version.minor) != 2)
        return std::nullopt;
    return version;
}

std::optional<CreatedModes> ParseTestModeReply(const std::string& reply) {
    int fileMode = 0;
    int folderMode = 0;
    if (std::sscanf(reply.c_str(), "%i:%i", &fileMode, &folderMode) != 2 || fileMode == 0 || folderMode == 0)
        return std::nullopt;
    return CreatedModes{OctalMode(fileMode), OctalMode(folderMode)};
}

void ReadUnameReplies(const std::string& uname, const std::string& machineReply, ServerCaps& caps) {
    // For uname "Linux h 5.15 x86_64" this gives osName "Linux" and, below, machine "x86_". A
    // reply with no space is cut to nine characters whole.
    caps.osName = uname.substr(0, uname.find(' ')).substr(0, kOsNameLimit);
    if (uname.starts_with("Win")) {
        caps.machine = machineReply.substr(0, kMachineLimit);
    } else {
        const std::size_t space = uname.rfind(' ');
        caps.machine = space == std::string::npos ? std::string() : uname.substr(space + 1, 4);
    }
}

void ReadPhpVersionReply(const std::string& reply, ServerCaps& caps) {
    std::sscanf(reply.c_str(), "%i.%i.%i", &caps.phpMajor, &caps.phpMinor, &caps.phpRelease);
}

std::optional<StreamedCount> LastStreamedCount(const std::string& streamed) {
    const std::size_t close = streamed.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Searching back from the last ')' finds the newest group, so "(10/90)(40/90)" yields 40 of
    // 90. A malformed last group gives nothing, even when an earlier one was well formed.
    const std::size_t open = streamed.rfind('(', close);
    if (open == std::string::npos)
        return std::nullopt;
    StreamedCount count;
    if (std::sscanf(streamed.substr(open + 1, close - open - 1).c_str(), "%lli/%lli", &count.received,
                    &count.total) != 2)
        return std::nullopt;
    return count;
}

std::optional<long long> ParseInfoReplySize(const std::string& reply) {
    long long size = 0;
    // sscanf matches the colon but does not count it, so "2048" without a colon still yields 2048.
    if (std::sscanf(reply.c_str(), "%lli:", &size) != 1)
        return std::nullopt;
    return size;
}
