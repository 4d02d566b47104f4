#include "platform/Shell.h"

#include "platform/ChildProcess.h"
#include "platform/FileDescriptor.h"

#include <cstdlib>

#include <fcntl.h>

namespace platform {

namespace {

bool AppendLine(const char* file, const std::string& line) {
    UniqueFd fd(::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    // One write per line keeps lines whole when several processes append.
    return fd && WriteAll(fd.get(), line + '\n') && fd.Close();
}

}  // namespace

bool OpenWithShell(const std::string& target) {
    // xdg-open takes a leading "-" for an option and knows no "--".
    if (target.empty() || target.starts_with('-'))
        return false;
    if (const char* log = std::getenv("KS_OPEN_LOG"); log && *log)
        return AppendLine(log, target);
    std::string error;
    auto opener = ChildProcess::Start({"xdg-open", target}, error);
    if (!opener)
        return false;
    opener->Detach();
    return true;
}

}  // namespace platform
