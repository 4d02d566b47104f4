/*
 * Turns the four saved step markers into the stage word shown for an earlier installation.
 */
#include "engine/InstallationStage.h"

#include "engine/Translate.h"

namespace {
constexpr std::size_t kUploaded = 0;
constexpr std::size_t kVerified = 1;
constexpr std::size_t kPostInstallDone = 2;
constexpr std::size_t kConfigured = 3;
}  // namespace

std::string InstallationStage(const std::array<bool, 4>& markers) {
    // Configured counts only when both verified and post-install are marked; verified alone reads
    // incomplete.
    if (markers[kVerified] && markers[kPostInstallDone])
        return markers[kConfigured] ? Tr("configured") : Tr("installed");
    if (markers[kVerified])
        return Tr("incomplete");
    return markers[kUploaded] ? Tr("uploaded") : Tr("not uploaded");
}
