/*
 * Finds and reads the language variant of a localised text file. Find probes candidate paths below
 * baseFolder by opening them, Read tries the requested language and then the default one, and
 * ReadLocalisedTextFile loads the chosen file in chunks.
 */
#include "package/LocaleFileFinder.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file and closes it at once; the "e" in the mode asks glibc for close-on-exec.
bool CanOpenForReading(const std::string& path) { return File(std::fopen(path.c_str(), "rbe")) != nullptr; }

}  // namespace

std::optional<std::string> LocaleFileFinder::Find(const std::string& language, const std::string& fileName) const {
    std::string path = baseFolder + language + "/" + fileName;
    if (CanOpenForReading(path))
        return path;

    // For "pt_BR" and "licence.txt" the probes are pt_BR/licence.txt, then pt/licence.txt, then
    // each recorded code starting with "pt", such as pt_PT; a one-character language is its own
    // head.
    const std::string head = language.substr(0, 2);
    path = baseFolder + head + "/" + fileName;
    if (CanOpenForReading(path))
        return path;

    for (const std::string& code : languages) {
        if (code.substr(0, 2) != head)
            continue;
        path = baseFolder + code + "/" + fileName;
        if (CanOpenForReading(path))
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> LocaleFileFinder::Read(const std::string& language, const std::string& fileName) const {
    if (!language.empty()) {
        if (const auto path = Find(language, fileName))
            return ReadLocalisedTextFile(*path);  // found: no fallback, even when unreadable
    }
    if (defaultLanguage.empty())
        return std::nullopt;
    if (const auto path = Find(defaultLanguage, fileName))
        return ReadLocalisedTextFile(*path);
    return std::nullopt;
}

std::optional<std::string> ReadLocalisedTextFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return std::nullopt;
    std::string text;
    char chunk[LocaleFileFinder::kReadChunk];
    size_t got = 0;
    // fread returns 0 both at the end of the file and on an error; ferror below tells the two
    // apart.
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, strnlen(chunk, got));
    // Opening a folder succeeds here; reading it does not. A file that cannot
    // be read is as good as one that cannot be opened.
    if (std::ferror(file.get()))
        return std::nullopt;
    return text;
}
