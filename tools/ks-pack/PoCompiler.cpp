/*
 * Compiles a .po catalogue by running msgfmt into a scratch folder and reading back the .mo bytes,
 * or msgfmt's complaint when it exits with a nonzero status.
 */
#include "tools/ks-pack/PoCompiler.h"

#include "platform/ChildProcess.h"
#include "tools/ks-pack/FileBytes.h"
#include "tools/ks-pack/TempFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

bool CompilePo(const std::string& poPath, std::string& mo, std::string& error) {
    // The scratch folder and both files in it are removed when the function returns, on every
    // path.
    const TempFolder scratch;
    if (scratch.path().empty()) {
        error = "cannot create a temporary folder";
        return false;
    }
    const std::string moPath = (fs::path(scratch.path()) / "out.mo").string();
    const std::string complaintPath = (fs::path(scratch.path()) / "msgfmt.err").string();
    std::string startError;
    auto msgfmt =
        platform::ChildProcess::Start({"msgfmt", "--check-format", "-o", moPath, poPath}, startError, complaintPath);
    if (!msgfmt) {
        error = startError;
        return false;
    }
    if (msgfmt->Wait() != 0) {
        std::string complaint, ignored;
        // An unreadable complaint file leaves the complaint empty, and its own error is discarded
        // so the failed compile is what gets reported.
        ReadFileBytes(complaintPath, complaint, ignored);
        error = "message catalogue " + poPath + " does not compile:\n" + complaint;
        return false;
    }
    return ReadFileBytes(moPath, mo, error);
}
