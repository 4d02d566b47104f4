// Runs a shell command line in tests and captures its standard output.
#pragma once

#include <array>
#include <cstdio>
#include <string>

struct RunResult {
    int status = -1;
    std::string output;
};

inline RunResult RunCommand(const std::string& command) {
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe))
        r.output.append(buf.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
