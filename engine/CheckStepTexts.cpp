/*
 * Maps the pre-install check's stage codes to the account page's translated status line.
 */
#include "engine/CheckStepTexts.h"

#include "engine/Translate.h"

namespace {

// The codes are not in numeric order; any code not listed gives null, which CheckStatusText turns
// into an empty line.
const char* StageText(int step) {
    switch (step) {
    case 80: return "Checking network settings";
    case 96: return "Checking for previous installation";
    case 85: return "Checking ability to create folders";
    case 86: return "Checking ability to upload files";
    case 89: return "Checking ability to overwrite files";
    case 87: return "Checking ability to delete files";
    case 88: return "Checking ability to remove folders";
    case 81: return "Creating work folder";
    case 82: return "Uploading utility file 1/2";
    case 83: return "Uploading utility file 2/2";
    default: return nullptr;
    }
}

}  // namespace

std::string CheckStatusText(int step) {
    const char* text = StageText(step);
    // Both parts are translated separately: step 82 gives the translation of "Please wait", then
    // ": ", then the translation of "Uploading utility file 1/2".
    return text ? Tr("Please wait") + ": " + Tr(text) : std::string();
}
