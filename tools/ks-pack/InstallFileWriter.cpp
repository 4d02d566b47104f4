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

void PutI32(std::string& out, int64_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}

bool BuildArchive(const Manifest& m, std::string& archive, ArchiveTotals& totals, std::string& error) {
    std::string root = m.Text("packageFolderName");
    if (root.empty())
        root = "package";
    auto entries = CollectEntries(m.Resolve(m.appFolder), root, m.customPermissions, error);
    if (!entries)
        return false;
    uint64_t bytes = 0;
    for (const ArchiveEntry& e : *entries)
        bytes += e.size;
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        error = "the application is larger than 2 GB";
        return false;
    }
    totals.itemCount = static_cast<int32_t>(entries->size());
    totals.byteCount = static_cast<int32_t>(bytes);
    if (m.archiveFormat == ArchiveFormat::Zip)
        return WriteZip(*entries, archive, error);
    std::string tar;
    if (!WriteTar(*entries, tar, error))
        return false;
    archive = GzipCompress(tar);
    return true;
}

bool BuildTexts(const Manifest& m, std::string& texts, std::string& error) {
    if (m.textsFolder.empty())
        return true;
    auto entries = CollectEntries(m.Resolve(m.textsFolder), ".", {}, error);
    if (!entries)
        return false;
    std::string tar;
    if (!WriteTar(*entries, tar, error))
        return false;
    texts = GzipCompress(tar);
    return true;
}

bool WriteAll(const std::string& path, const std::string& front, const std::string& rest, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(front.data(), static_cast<std::streamsize>(front.size()));
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool PackInstallFile(const PackOptions& options, std::string& error) {
    auto manifest = LoadManifest(options.manifestPath, error);
    if (!manifest)
        return false;
    UseDefaultServerScripts(*manifest, options.serverScriptsFolder);
    std::string launcher, setup;
    if (!ReadFileBytes(options.launcherPath, launcher, error))
        return false;
    if (!options.setupPath.empty() && !ReadFileBytes(options.setupPath, setup, error))
        return false;

    std::string archive, texts;
    ArchiveTotals totals;
    if (!BuildArchive(*manifest, archive, totals, error) || !BuildTexts(*manifest, texts, error))
        return false;
    const auto description = BuildDescription(*manifest, totals, error);
    if (!description)
        return false;
    const std::string packedDescription = DeflateZlib(*description);

    const int64_t offset0 = static_cast<int64_t>(launcher.size());
    const int64_t offset1 = offset0 + static_cast<int64_t>(setup.size());
    const int64_t offset2 = offset1 + static_cast<int64_t>(packedDescription.size());
    const int64_t offset3 = offset2 + static_cast<int64_t>(archive.size());
    if (offset3 + static_cast<int64_t>(texts.size()) + 16 > std::numeric_limits<int32_t>::max()) {
        error = "the installation file would be larger than 2 GB";
        return false;
    }
    std::string package = packedDescription + archive + texts;
    PutI32(package, offset0);
    PutI32(package, offset1);
    PutI32(package, offset2);
    PutI32(package, offset3);

    const std::string temporary = options.outputPath + ".partial";
    if (!WriteAll(temporary, launcher + setup, package, error)) {
        fs::remove(temporary);
        return false;
    }
    std::error_code ec;
    fs::permissions(temporary, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    fs::rename(temporary, options.outputPath, ec);
    if (ec) {
        fs::remove(temporary);
        error = "cannot write " + options.outputPath + ": " + ec.message();
        return false;
    }
    return true;
}
