#include "package/LocalisedTexts.h"

#include "package/EntryNames.h"
#include "package/TarSection.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <fcntl.h>

namespace {

// Creates each folder along `relative` (below `root`) up to its last "/";
// folders that exist are fine, failures are left to the file creation.
void CreateFoldersAlong(const std::string& root, const std::string& relative) {
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        std::error_code ignored;
        std::filesystem::create_directory(root + relative.substr(0, slash), ignored);
    }
}

}  // namespace

bool ExtractLocalisedTexts(const SectionTrailer& trailer, const std::string& programFolder, LocaleFileFinder& finder,
                           std::vector<std::string>* skippedNames) {
    if (TarSection::IsAnyOpen())
        return false;
    TarSection tar;
    if (!tar.Open(trailer.Path(), trailer.textsOffset(), trailer.textsSize()))
        return false;

    // The program folder comes with its trailing separator; add one if not.
    std::string root = programFolder;
    if (!root.empty() && root.back() != '/')
        root += '/';
    finder.baseFolder = root + kLocaleFilesFolder;
    {
        std::error_code ignored;  // an existing folder is fine; other failures show up below
        std::filesystem::create_directory(finder.baseFolder, ignored);
    }

    TarEntryInfo entry;
    auto chunk = std::make_unique<char[]>(kLocalisedTextsCopyChunk);
    while (tar.NextEntry(entry)) {
        if (!IsSafeArchiveEntryName(entry.name)) {
            if (skippedNames)
                skippedNames->push_back(entry.name);
            tar.SkipData();
            continue;
        }
        // Backslashes separate folders as slashes do, on every platform.
        std::string relative = std::string(kLocaleFilesFolder) + entry.name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        CreateFoldersAlong(root, relative);

        if (entry.name.back() == '/') {
            const auto slashes = std::count(entry.name.begin(), entry.name.end(), '/');
            if (slashes == 2) {
                const size_t first = entry.name.find('/');
                const size_t last = entry.name.size() - 1;
                finder.languages.push_back(entry.name.substr(first + 1, last - first - 1));
            }
            tar.SkipData();
            continue;
        }

        // Never follow a link someone left at the target.
        const platform::UniqueFd out(
            ::open((root + relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out) {
            tar.Close();
            return false;
        }
        bool writing = true;
        while (const size_t got = tar.ReadData(chunk.get(), kLocalisedTextsCopyChunk)) {
            // A failed write leaves a short file and no complaint; the
            // rest of the entry is still read so the tar stays in step.
            if (writing)
                writing = platform::WriteAll(out.get(), std::string_view(chunk.get(), got));
        }
    }
    const bool damaged = tar.StoppedOnError();
    tar.Close();
    return !damaged;
}
