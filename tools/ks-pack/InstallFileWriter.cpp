/*
 * Packs an installation file. It loads the manifest, reads the launcher and the optional installer
 * program, and builds the application archive and the texts archive. It then builds the
 * description, which needs the archive totals, and joins all sections with a trailer of four
 * little-endian 32-bit offsets. The result is written under a ".partial" name, made executable and
 * renamed into place.
 */
#include "tools/ks-pack/InstallFileWriter.h"

#include "package/DataTreeWriter.h"
#include "tools/ks-pack/ArchiveEntries.h"
#include "tools/ks-pack/DescriptionBuilder.h"
#include "tools/ks-pack/FileBytes.h"
#include "tools/ks-pack/ServerScripts.h"
#include "tools/ks-pack/TarWriter.h"
#include "tools/ks-pack/ZipWriter.h"

#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

namespace {

// Writes the low 32 bits in little-endian order; for example, 258 gives the bytes 02 01 00 00.
void PutI32(std::string& out, int64_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}

bool BuildArchive(const Manifest& m, std::string& archive, ArchiveTotals& totals, std::string& error) {
    // The archive's root folder is the package folder name, or "package" when none is set.
    std::string root = m.Text("packageFolderName");
    if (root.empty())
        root = "package";
    auto entries = CollectEntries(m.Resolve(m.appFolder), root, m.customPermissions, error);
    if (!entries)
        return false;
    uint64_t bytes = 0;
    for (const ArchiveEntry& e : *entries)
        bytes += e.size;
    // The byte count has to fit the description's 32-bit field; folders have size 0 and add
    // nothing.
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        error = "the application is larger than 2 GB";
        return false;
    }
    totals.itemCount = static_cast<int32_t>(entries->size());
    totals.byteCount = static_cast<int32_t>(bytes);
    // Zip archives are written whole, while tar archives are gzip-compressed afterwards.
    if (m.archiveFormat == ArchiveFormat::Zip)
        return WriteZip(*entries, archive, error);
    std::string tar;
    if (!WriteTar(*entries, tar, error))
        return false;
    archive = GzipCompress(tar);
    return true;
}

bool BuildTexts(const Manifest& m, std::string& texts, std::string& error) {
    // With no texts folder the texts section stays empty, which is not an error.
    if (m.textsFolder.empty())
        return true;
    // Texts are named below "." and take no custom modes.
    auto entries = CollectEntries(m.Resolve(m.textsFolder), ".", {}, error);
    if (!entries)
        return false;
    std::string tar;
    if (!WriteTar(*entries, tar, error))
        return false;
    texts = GzipCompress(tar);
    return true;
}

bool WriteAll(const std::string& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool AssembleInstallFile(const InstallFileSections& sections, std::string& file, std::string& error) {
    // The offsets are where the installer program, description, archive and texts start; with no
    // installer program, offset0 equals offset1.
    const int64_t offset0 = static_cast<int64_t>(sections.launcher.size());
    const int64_t offset1 = offset0 + static_cast<int64_t>(sections.setup.size());
    const int64_t offset2 = offset1 + static_cast<int64_t>(sections.description.size());
    const int64_t offset3 = offset2 + static_cast<int64_t>(sections.archive.size());
    // The 16 trailer bytes are counted too, so the whole file must stay within the signed 32-bit
    // range.
    if (offset3 + static_cast<int64_t>(sections.texts.size()) + 16 > std::numeric_limits<int32_t>::max()) {
        error = "the installation file would be larger than 2 GB";
        return false;
    }
    file = sections.launcher + sections.setup + sections.description + sections.archive + sections.texts;
    PutI32(file, offset0);
    PutI32(file, offset1);
    PutI32(file, offset2);
    PutI32(file, offset3);
    return true;
}

bool PackInstallFile(const PackOptions& options, std::string& error) {
    auto manifest = LoadManifest(options.manifestPath, error);
    if (!manifest)
        return false;
    UseDefaultServerScripts(*manifest, options.serverScriptsFolder);
    InstallFileSections sections;
    if (!ReadFileBytes(options.launcherPath, sections.launcher, error))
        return false;
    if (!options.setupPath.empty() && !ReadFileBytes(options.setupPath, sections.setup, error))
        return false;

    ArchiveTotals totals;
    if (!BuildArchive(*manifest, sections.archive, totals, error) || !BuildTexts(*manifest, sections.texts, error))
        return false;
    const auto description = BuildDescription(*manifest, totals, error);
    if (!description)
        return false;
    // Only the description is deflated here; the archive and texts were compressed when they were
    // built.
    sections.description = DeflateZlib(*description);

    std::string file;
    if (!AssembleInstallFile(sections, file, error))
        return false;
    const std::string temporary = options.outputPath + ".partial";
    if (!WriteAll(temporary, file, error)) {
        // A failed write removes the partial file so that none is left behind.
        fs::remove(temporary);
        return false;
    }
    std::error_code ec;
    // Adds execute bits for owner, group and others to whatever bits the file already has.
    fs::permissions(temporary, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    // The rename puts the finished file in place in one step; if it fails, the partial file is
    // removed.
    fs::rename(temporary, options.outputPath, ec);
    if (ec) {
        fs::remove(temporary);
        error = "cannot write " + options.outputPath + ": " + ec.message();
        return false;
    }
    return true;
}
