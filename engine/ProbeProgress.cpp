/*
 * Counts the probe's steps from the worker's step codes and turns the count into a translated wait
 * text.
 */
#include "engine/ProbeProgress.h"

#include "engine/Translate.h"

#include <cstdio>

namespace {

constexpr int kFirstProbeStep = 16;  // starts the count again
constexpr int kProbeSteps = 23;

}  // namespace

std::optional<std::string> ProbeProgress::OnStep(int code) {
    if (code == 3 || code == 4)
        return std::nullopt;  // removal steps
    // Code 16 restarts the count, so a repeated test shows step 1 again.
    if (code == kFirstProbeStep)
        counted_ = 0;
    ++counted_;
    char counter[80];
    std::snprintf(counter, sizeof counter, "Testing server capabilities (step %i of %i)", counted_, kProbeSteps);
    return Tr("Please wait") + ": " + counter;
}
