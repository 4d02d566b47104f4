/*
 * Reads a whole file into a string in binary mode, and reports an open failure and a read failure
 * with the same text.
 */
#include "tools/ks-pack/FileBytes.h"

#include <fstream>
#include <iterator>

bool ReadFileBytes(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // An empty file yields an empty string and counts as success.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}
