// Reading the replies of the scripts on the web server (the Loader test
// script, the setup script) and of the vendor's download host. The texts
// come from servers we do not control, so reading them is kept apart from
// asking: plain functions of the reply, the same for every caller.
#pragma once

#include <optional>
#include <string>

struct ServerCaps;

// "?cmd=version" of the Loader test script: "major.minor" when a Loader
// loads; anything else means none does.
struct LoaderVersion {
    int major = 0;
    int minor = 0;
};
std::optional<LoaderVersion> ParseLoaderVersionReply(const std::string& reply);

// "?cmd=testmode": "file:folder", the modes the web server gives to what it
// creates; nothing unless both are there and neither is 0. The modes come
// back as octal texts of their permission bits ("644").
struct CreatedModes {
    std::string file;
    std::string folder;
};
std::optional<CreatedModes> ParseTestModeReply(const std::string& reply);

// The system name (up to the first space) and the machine of the uname
// reply; on Windows the machine is the "?cmd=uname-m" reply, elsewhere the
// first four characters after the last space of the uname reply.
void ReadUnameReplies(const std::string& uname, const std::string& machineReply, ServerCaps& caps);

// "?cmd=php-version": "major.minor.release"; the numbers read from the front
// are stored, the others keep their values.
void ReadPhpVersionReply(const std::string& reply, ServerCaps& caps);

// The newest "(received/total)" group in what the setup script has streamed
// so far while it downloads the Loaders.
struct StreamedCount {
    long long received = 0;
    long long total = 0;
};
std::optional<StreamedCount> LastStreamedCount(const std::string& streamed);

// The size at the front of the download host's info reply ("size:..."), or
// nothing when the reply does not start with a number and a colon.
std::optional<long long> ParseInfoReplySize(const std::string& reply);
