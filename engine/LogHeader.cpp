/*
 * Renders the log header as fixed labels with tab padding followed by values, with booleans as yes
 * or no and counts in decimal.
 */
#include "engine/LogHeader.h"

namespace {
const char* YesNo(bool value) { return value ? "yes" : "no"; }
}  // namespace

std::string FormatLogHeader(const LogHeader& h) {
    // The SSL note is fixed text, printed on every header. The stub version is joined from its two
    // parts with a dot.
    return "Package name:\t\t" + h.packageName + "\n" +
           "Kitsmithy version:\t" + h.packagerVersion + "\n" +
           // Web addresses may be https with verified certificates.
           "Driver version:\t\t" + h.programVersion + " (SSL support enabled)\n" +
           "Stub version:\t\t" + h.stubMajorVersion + "." + h.stubMinorVersion + "\n" +
           "Product version:\t" + h.productVersion + "\n" +
           "Arch pack folder name:\t" + h.packageFolderName + "\n" +
           "Package info:\t\t" + std::to_string(h.itemCount) + " items, " + std::to_string(h.byteCount) + " bytes\n" +
           "Encoded files:\t\t" + YesNo(h.hasEncodedFiles) + "\n" +
           "All binary:\t\t" + YesNo(h.allBinary) + "\n" +
           "Upload as archive:\t" + YesNo(h.uploadAsArchive) + "\n" +
           "Enable perms warning:\t" + YesNo(h.permsWarning) + "\n" +
           "Use server perms:\t" + YesNo(h.useServerPerms) + "\n" +
           "ID:\t\t\t" + std::to_string(h.packageId) + "\n" +
           "\n\n";
}
