// Picks the language variant of a localised text file (licence, readme,
// installation notes) among the files extracted from section 3 below
// `baseFolder`, one folder per language code.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LocaleFileFinder {
    static constexpr size_t kReadChunk = 8192;

    // Program folder followed by "locale-files/" (set by the extraction).
    std::string baseFolder;
    // The package's default language (set from the catalogue).
    std::string defaultLanguage;
    // Codes of the language folders found in section 3, in archive order.
    std::vector<std::string> languages;

    // Path of the best variant: the language's own folder, then the folder of
    // its first two characters, then the first recorded code that shares
    // those two characters. A file counts when it can be opened for reading.
    std::optional<std::string> Find(const std::string& language, const std::string& fileName) const;

    // Text of the variant for `language`, else of the default language. A
    // variant that is found but cannot be read gives nothing; the default
    // language is then not tried.
    std::optional<std::string> Read(const std::string& language, const std::string& fileName) const;
};

// Reads a text file in chunks of 8192 bytes; each chunk contributes the bytes
// before its first zero byte. Nothing when the file cannot be opened or read.
std::optional<std::string> ReadLocalisedTextFile(const std::string& path);
