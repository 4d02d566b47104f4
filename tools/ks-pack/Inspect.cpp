/*
 * Prints an installation file for inspection: the trailer's section offsets and sizes, then the
 * package description. The description is unpacked into a temporary folder, opened as a data tree
 * and walked depth-first with two spaces of indent per level. If the description cannot be
 * unpacked or opened, the section lines have already been printed and the call still returns
 * false.
 */
#include "tools/ks-pack/Inspect.h"

#include "package/DataTree.h"
#include "package/DescriptionUnpacker.h"
#include "package/SectionTrailer.h"
#include "tools/ks-pack/TempFolder.h"

#include <filesystem>
#include <iomanip>


namespace fs = std::filesystem;

namespace {

const char* KindName(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::TarGz: return "tar.gz";
    case ArchiveKind::Zip: return "zip";
    default: return "unknown";
    }
}

void PrintValue(const DataValue& v, std::ostream& out) {
    switch (v.kind) {
    case ValueKind::None: out << "none"; break;
    case ValueKind::Byte: out << "byte " << v.number; break;
    case ValueKind::Short: out << "short " << v.number; break;
    case ValueKind::Int: out << "int " << v.number; break;
    case ValueKind::Text: out << "text " << std::quoted(v.text); break;
    case ValueKind::Blob:
        // Method 1 is reported as zlib; other methods print no method name.
        out << "blob " << v.blob.unpackedSize << " bytes (" << v.blob.storedSize << " stored at " << v.blob.offset
            << (v.blob.method == 1 ? ", zlib)" : ")");
        break;
    }
}

void PrintNode(const DataNode& node, int depth, std::ostream& out) {
    // Top-level nodes print at depth 1, so two spaces in, and their children print four spaces in.
    out << std::string(static_cast<size_t>(2 * depth), ' ') << node.key << ": ";
    PrintValue(node.value, out);
    out << '\n';
    for (const DataNode& child : node.children)
        PrintNode(child, depth + 1, out);
}

}  // namespace

bool InspectInstallFile(const std::string& path, std::ostream& out, std::string& error) {
    SectionTrailer trailer(path);
    if (!trailer.Read()) {
        error = path + " has no valid trailer";
        return false;
    }
    out << "Installation file " << path << '\n'
        << "  description: offset " << trailer.descriptionOffset() << ", " << trailer.descriptionSize() << " bytes\n"
        << "  archive:     offset " << trailer.archiveOffset() << ", " << trailer.archiveSize() << " bytes, "
        << KindName(trailer.Kind()) << '\n'
        << "  texts:       offset " << trailer.textsOffset() << ", " << trailer.textsSize() << " bytes\n";

    // The temporary folder holds the unpacked description only for this call, and an empty path
    // means it could not be made.
    TempFolder folder;
    std::string descriptionPath;
    DataTree tree;
    // The three steps short-circuit, so one error text covers a missing folder, a failed unpack
    // and an unreadable tree.
    if (folder.path().empty() || UnpackDescription(trailer, folder.path(), descriptionPath) != DescriptionUnpack::Unpacked ||
        !tree.Open(descriptionPath)) {
        error = "cannot unpack the package description of " + path;
        return false;
    }
    out << "Package description (" << tree.TopLevel().size() << " top-level items):\n";
    for (const DataNode& node : tree.TopLevel())
        PrintNode(node, 1, out);
    return true;
}
