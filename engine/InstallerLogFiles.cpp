/*
 * Names each run's log after its start time in whole seconds and sweeps the log folder of older
 * files of the same family. ShouldRemove keeps a family file only when its name parses exactly as
 * a log name whose time is no more than kKeepSeconds before now; any other family file, including
 * one whose time part is not a plain number, is deleted.
 */
#include "engine/InstallerLogFiles.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kFamilyPrefix = "TelvaneInstaller";
constexpr std::string_view kLogPrefix = "TelvaneInstallerLog_";
constexpr std::string_view kSuffix = ".txt";
// One day in seconds.
constexpr std::time_t kKeepSeconds = 86400;

bool InFamily(std::string_view name) {
    return name.size() >= kFamilyPrefix.size() + kSuffix.size() && name.starts_with(kFamilyPrefix) &&
           name.ends_with(kSuffix);
}

// The time a log name carries; nothing when the name is not exactly a log name.
std::optional<std::time_t> LogTime(std::string_view name) {
    if (name.size() < kLogPrefix.size() + kSuffix.size() || !name.starts_with(kLogPrefix) ||
        !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view digits = name.substr(kLogPrefix.size(), name.size() - kLogPrefix.size() - kSuffix.size());
    std::time_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return time;
}

bool ShouldRemove(std::string_view name, std::time_t now) {
    if (!InFamily(name))
        return false;
    const std::optional<std::time_t> time = LogTime(name);
    // Example: with now 100000 the cut-off is 13600, so a log named with 13600 stays and one with
    // 13599 is deleted.
    return !time || *time < now - kKeepSeconds;
}

}  // namespace

std::filesystem::path LogFolder(const std::filesystem::path& programFolder) {
    // With a trailing separator, "x/prog/" gives "x/prog/..", normalised to "x/": the folder that
    // holds the program folder.
    return (programFolder / "..").lexically_normal();
}

std::string LogFileName(std::time_t now) {
    return std::string(kLogPrefix) + std::to_string(now) + std::string(kSuffix);
}

bool RemoveOldLogs(const std::filesystem::path& folder, std::time_t now) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    if (error)
        return false;
    // Returns true once the folder opened, even when stepping through it fails part way and the
    // loop stops early.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        // Folders are skipped, and a file that cannot be deleted is left without failing the
        // sweep.
        if (!entry->is_directory(ignored) && ShouldRemove(entry->path().filename().string(), now))
            std::filesystem::remove(entry->path(), ignored);
    }
    return true;
}
