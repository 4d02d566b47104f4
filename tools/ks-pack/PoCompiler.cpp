#include "tools/ks-pack/PoCompiler.h"

#include "tools/ks-pack/FileBytes.h"

#include <filesystem>
#include <string>

#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs a program without a shell; its standard error goes to `errorFile`.
int Run(const std::vector<std::string>& argv, const std::string& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool CompilePo(const std::string& poPath, std::string& mo, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "ks-pack-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a temporary folder";
        return false;
    }
    const fs::path folder = pattern;
    const std::string moPath = (folder / "out.mo").string();
    const std::string errPath = (folder / "msgfmt.err").string();
    const int status = Run({"msgfmt", "--check-format", "-o", moPath, poPath}, errPath);
    bool ok = status == 0 && ReadFileBytes(moPath, mo, error);
    if (status != 0) {
        std::string complaint;
        std::string ignored;
        ReadFileBytes(errPath, complaint, ignored);
        error = status < 0 ? "cannot run msgfmt" : "message catalogue " + poPath + " does not compile:\n" + complaint;
        ok = false;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ok;
}
