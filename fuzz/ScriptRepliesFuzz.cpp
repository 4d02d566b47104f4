// The replies of the scripts on the web server and of the vendor's download
// host, as a hostile or broken server may send them: every reader gets the
// whole input; the uname pair is split at the first NUL.
#include "engine/ServerCaps.h"
#include "fuzz/FuzzScratch.h"
#include "server/ScriptReplies.h"
#include "server/ScriptUrls.h"

#include <cstdlib>

namespace {

bool IsOctalMode(const std::string& text) {
    return text.size() == 3 && text.find_first_not_of("01234567") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(fuzz::AsText(data, size));
    ParseFlagReply(reply);
    ParseLoaderVersionReply(reply);
    ParseInfoReplySize(reply);
    LastStreamedCount(reply);
    if (const std::optional<CreatedModes> modes = ParseTestModeReply(reply))
        if (!IsOctalMode(modes->file) || !IsOctalMode(modes->folder))
            std::abort();

    ServerCaps caps;
    ReadPhpVersionReply(reply, caps);
    const std::size_t split = reply.find('\0');
    ReadUnameReplies(reply.substr(0, split), split == std::string::npos ? std::string() : reply.substr(split + 1),
                     caps);
    // The record keeps these short; the Loader request and the log rely on it.
    if (caps.osName.size() > 9 || caps.machine.size() > 9)
        std::abort();
    return 0;
}
