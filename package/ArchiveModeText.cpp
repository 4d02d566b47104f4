#include "package/ArchiveModeText.h"

#include <cstdio>

namespace {

constexpr uint32_t kSetUserId = 04000;
constexpr uint32_t kSetGroupId = 02000;
constexpr uint32_t kSticky = 01000;

// One rwx triple; `special` replaces the execute letter when its bit is set:
// lower case with execute, upper case without.
void AppendTriple(std::string& text, uint32_t bits, bool special, char specialLetter) {
    text += (bits & 4) ? 'r' : '-';
    text += (bits & 2) ? 'w' : '-';
    const bool execute = (bits & 1) != 0;
    if (special)
        text += execute ? specialLetter : static_cast<char>(specialLetter - 'a' + 'A');
    else
        text += execute ? 'x' : '-';
}

}  // namespace

std::string ModeText(char typeLetter, uint32_t mode) {
    std::string text(1, typeLetter);
    AppendTriple(text, mode >> 6, (mode & kSetUserId) != 0, 's');
    AppendTriple(text, mode >> 3, (mode & kSetGroupId) != 0, 's');
    AppendTriple(text, mode, (mode & kSticky) != 0, 't');
    return text;
}

std::string ModeOctal(uint32_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode & 0777));
    return text;
}
