/*
 * Builds the package description as a list of top-level data nodes keyed by catalogue keys, handed
 * to a DataTreeWriter that also stores file contents as blocks referenced by blob nodes. A Builder
 * serves one Build call. It adds the manifest texts, every flag, the package id and the archive
 * totals, then sections for localised texts, server scripts, languages, config files, images,
 * plugins and permission warnings. The steps run in a fixed order and stop at the first one that
 * fails, and errors reach the caller through the shared error reference.
 */
#include "tools/ks-pack/DescriptionBuilder.h"

#include "package/CatalogueKeys.h"
#include "package/DataTreeWriter.h"
#include "package/FileDigest.h"
#include "tools/ks-pack/FileBytes.h"
#include "tools/ks-pack/PoCompiler.h"
#include "tools/ks-pack/ServerScripts.h"

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Flags are stored as byte values 1 or 0.
DataNode FlagNode(int32_t key, bool on) {
    DataNode n;
    n.key = key;
    n.value = DataValue::Integer(ValueKind::Byte, on ? 1 : 0);
    return n;
}

// Lets a node that already holds a value, such as a blob, carry child nodes as well; plugin files
// use this to carry their names.
DataNode WithChildren(DataNode node, std::vector<DataNode> children) {
    node.children = std::move(children);
    node.hasChildList = true;
    return node;
}

// Children are keyed by position, so {"a","b"} becomes 0: "a" and 1: "b". Parallel lists built
// this way line up by key.
DataNode TextList(int32_t key, const std::vector<std::string>& texts) {
    std::vector<DataNode> children;
    for (size_t i = 0; i < texts.size(); ++i)
        children.push_back(TextNode(static_cast<int32_t>(i), texts[i]));
    return ListNode(key, std::move(children));
}

class Builder {
public:
    Builder(const Manifest& m, std::string& error) : m_(m), error_(error) {}

    std::optional<std::string> Build(const ArchiveTotals& totals) {
        static const std::pair<const char*, int32_t> texts[] = {
            {"packageName", key::kPackageName},         {"productVersion", key::kProductVersion},
            {"packagerVersion", key::kPackagerVersion}, {"launchPath", key::kLaunchPath},
            {"packageFolderName", key::kPackageFolderName}, {"manufacturerEmail", key::kManufacturerEmail},
            {"postInstallScript", key::kPostInstallScript}, {"defaultLanguage", key::kDefaultLanguage}};
        // Only texts present in the manifest are written; a missing name leaves no node rather
        // than an empty text.
        for (const auto& [name, k] : texts)
            if (m_.texts.count(name))
                nodes_.push_back(TextNode(k, m_.Text(name)));

        static const std::pair<const char*, int32_t> flags[] = {
            {"notesViewable", key::kNotesViewable},       {"hasEncodedFiles", key::kHasEncodedFiles},
            {"allBinary", key::kAllBinary},               {"uploadAsArchive", key::kUploadAsArchive},
            {"interactivePostInstall", key::kInteractivePostInstall}, {"permsWarning", key::kPermsWarning},
            {"useServerPerms", key::kUseServerPerms},     {"allowFolderRename", key::kAllowFolderRename},
            {"imageHasTitle", key::kImageHasTitle},       {"onePassPermissions", key::kOnePassPermissions}};
        // Every flag is written whether set or not, and a flag absent from the manifest is written
        // as 0.
        for (const auto& [name, k] : flags)
            nodes_.push_back(FlagNode(k, m_.Flag(name)));

        nodes_.push_back(IntNode(key::kPackageId, m_.packageId));
        nodes_.push_back(IntNode(key::kItemCount, totals.itemCount));
        // The totals come from the archive that is already built, so the archive has to be built
        // before the description.
        nodes_.push_back(IntNode(key::kByteCount, totals.byteCount));

        // Short-circuit evaluation means a failed step leaves the later sections unadded, and the
        // partial node list is dropped along with the Builder.
        if (!AddLocalisedTexts() || !AddServerScripts() || !AddLanguages() || !AddConfigFiles() || !AddImages() ||
            !AddPlugins())
            return std::nullopt;
        // This step cannot fail, so it sits outside the chain.
        AddPermissionWarnings();
        return writer_.Finish(nodes_);
    }

private:
    // Manifest paths are resolved against the manifest's own folder.
    bool Read(const std::string& relative, std::string& bytes) { return ReadFileBytes(m_.Resolve(relative), bytes, error_); }

    bool AddLocalisedTexts() {
        static const std::tuple<const char*, int32_t, int32_t> shapes[] = {
            {"licence", key::kLicenceFile, key::kLicenceBlob},
            {"readme", key::kReadmeFile, key::kReadmeBlob},
            {"notes", key::kNotesFile, key::kNotesBlob}};
        for (const auto& [name, fileKey, blobKey] : shapes) {
            auto it = m_.localisedTexts.find(name);
            if (it == m_.localisedTexts.end())
                continue;
            nodes_.push_back(TextNode(fileKey, it->second.file));
            // The block holds the manifest's inline text, not the contents of the named file; the
            // file name goes alongside as its own text node.
            nodes_.push_back(BlobNode(blobKey, writer_.AddBlock(it->second.text, true)));
        }
        return true;
    }

    bool AddServerScripts() {
        // Scripts the manifest does not name are skipped. Each named one becomes a list with the
        // content block at key 1 and the server-side file name at key 2.
        for (const ServerScript& script : ServerScripts()) {
            auto it = m_.scriptFiles.find(script.member);
            if (it == m_.scriptFiles.end())
                continue;
            std::string content;
            if (!Read(it->second.source, content))
                return false;
            nodes_.push_back(ListNode(script.key, {BlobNode(1, writer_.AddBlock(content, true)),
                                                   TextNode(2, it->second.FileName())}));
        }
        return true;
    }

    bool AddLanguages() {
        std::vector<DataNode> entries;
        for (const auto& [code, po] : m_.languages) {
            std::string mo;
            // Each catalogue is compiled through CompilePo before it is stored, and a compile
            // failure ends the build.
            if (!CompilePo(m_.Resolve(po), mo, error_))
                return false;
            // Entries are keyed by position in the map's sorted language-code order, with the
            // compiled catalogue at key 1 and the code at key 2.
            entries.push_back(ListNode(static_cast<int32_t>(entries.size()),
                                       {BlobNode(1, writer_.AddBlock(mo, true)), TextNode(2, code)}));
        }
        if (!entries.empty())
            nodes_.push_back(ListNode(key::kLanguages, std::move(entries)));
        return true;
    }

    bool AddConfigFiles() {
        if (m_.configFiles.empty())
            return true;
        std::vector<std::string> paths, digests, modes;
        for (const ConfigFileMember& c : m_.configFiles) {
            std::string shipped;
            // Config files are read from the application folder rather than the manifest folder,
            // so the digest matches what ships. Only the MD5 hex digest is stored, not the
            // content.
            if (!ReadFileBytes((fs::path(m_.Resolve(m_.appFolder)) / c.path).string(), shipped, error_))
                return false;
            paths.push_back(c.path);
            digests.push_back(Md5Hex(shipped));
            modes.push_back(c.mode);
        }
        // These are three parallel lists keyed by position: the i-th path, digest and mode belong
        // together, and an empty mode text stays empty.
        nodes_.push_back(TextList(key::kConfigFiles, paths));
        nodes_.push_back(TextList(key::kConfigFileDigests, digests));
        nodes_.push_back(TextList(key::kConfigFileModes, modes));
        return true;
    }

    bool AddImages() {
        std::vector<DataNode> images;
        for (const auto& [index, image] : m_.customImages) {
            std::string png;
            if (!Read(image.file, png))
                return false;
            // Images are keyed by their manifest index, 1 or 2, not by position, with the block at
            // key 1 and the use flag at key 2.
            images.push_back(ListNode(index, {BlobNode(1, writer_.AddBlock(png, false)), FlagNode(2, image.use)}));
        }
        if (!images.empty())
            nodes_.push_back(ListNode(key::kCustomImages, std::move(images)));
        return true;
    }

    bool AddPlugins() {
        std::vector<DataNode> plugins;
        for (const PluginMember& p : m_.plugins) {
            std::vector<DataNode> files;
            for (const std::string& file : p.files) {
                std::string bytes;
                if (!Read(file, bytes))
                    return false;
                // Within a plugin, file blocks are keyed by position, and each carries its base
                // name as child 0; for example, "lib/x.php" gives "x.php".
                DataNode f = BlobNode(static_cast<int32_t>(files.size()), writer_.AddBlock(bytes, true));
                files.push_back(WithChildren(f, {TextNode(0, fs::path(file).filename().string())}));
            }
            // Each plugin is keyed by position and holds its folder at key 1 and its file list at
            // key 2.
            plugins.push_back(ListNode(static_cast<int32_t>(plugins.size()),
                                       {TextNode(1, p.folder), ListNode(2, std::move(files))}));
        }
        if (!plugins.empty())
            nodes_.push_back(ListNode(key::kPlugins, std::move(plugins)));
        return true;
    }

    void AddPermissionWarnings() {
        if (m_.permissionWarnings.empty())
            return;
        std::vector<std::string> first, second;
        // Each pair is split into two parallel lists keyed by position.
        for (const auto& [a, b] : m_.permissionWarnings) {
            first.push_back(a);
            second.push_back(b);
        }
        nodes_.push_back(TextList(key::kPermissionWarningFirst, first));
        nodes_.push_back(TextList(key::kPermissionWarningSecond, second));
    }

    // The manifest and the error text are held by reference and must outlive the Builder.
    const Manifest& m_;
    std::string& error_;
    DataTreeWriter writer_;
    std::vector<DataNode> nodes_;
};

}  // namespace

// A fresh Builder is made for each call, so nodes never carry over from one description to the
// next.
std::optional<std::string> BuildDescription(const Manifest& manifest, const ArchiveTotals& totals, std::string& error) {
    return Builder(manifest, error).Build(totals);
}
