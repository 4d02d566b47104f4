/*
 * Loads the package catalogue from the description data tree into the archive object and puts the
 * package's files beside the program. Small helpers turn tree values into zero-terminated texts,
 * flags and blob bytes. Load reads the plain fields, then creates the Plugins folder, writes and
 * loads the plug-ins, writes message catalogues below locale, and ends with the default language,
 * permission warnings and configuration file lists. Names taken from the package become path
 * components only after IsPlainPathComponent accepts them; skipped items and failed library loads
 * go into loadNotes_.
 */
#include "package/PackageCatalogue.h"

#include "package/CatalogueKeys.h"
#include "package/DataTree.h"
#include "package/VendorEndpoints.h"
#include "platform/FileDescriptor.h"
#include "platform/Library.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Texts end at their first zero byte.
std::string Text(const DataValue& v) {
    std::string t = ValueText(v);
    // find gives npos when there is no zero byte, so min keeps the whole text; "ab\0c" becomes
    // "ab".
    t.resize(std::min(t.size(), t.find('\0')));
    return t;
}

// Any non-zero value counts as true.
bool Flag(const DataValue& v) { return ValueInt(v) != 0; }

std::string BlockBytes(const DataTree& tree, const DataValue& v) {
    const std::vector<char> bytes = tree.ReadBlob(ValueBlob(v));
    // The blob's last byte is left out; an empty blob gives an empty string.
    return bytes.empty() ? std::string() : std::string(bytes.data(), bytes.size() - 1);
}

std::string BlockText(const DataTree& tree, const DataValue& v) {
    const std::vector<char> bytes = tree.ReadBlob(ValueBlob(v));
    return bytes.empty() ? std::string() : std::string(bytes.data());
}

LocalisedText LoadLocalisedText(const DataTree& tree, int32_t fileKey, int32_t blobKey) {
    return {Text(tree.Value(fileKey)), BlockText(tree, tree.Value(blobKey))};
}

NamedBlock LoadNamedBlock(const DataTree& tree, int32_t k) {
    const DataNode& item = tree.Item(k);
    // Child 2 holds the name and child 1 the blob with the content.
    return {Text(item.ChildValue(2)), BlockBytes(tree, item.ChildValue(1))};
}

std::vector<std::string> LoadTextList(const DataTree& tree, int32_t k) {
    std::vector<std::string> list;
    for (const DataNode& child : tree.Item(k).children)
        list.push_back(Text(child.value));
    return list;
}

// Creates a folder; an existing one is fine.
bool MakeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // is_directory is the real test, so an existing folder passes and a file standing in the way
    // fails.
    return fs::is_directory(folder, ec);
}

}  // namespace

bool IsPlainPathComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Bytes below 0x20 and 0x7F are control characters; "de" passes, while "de/x", ".." and
        // "a\tb" fail.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

const CustomImage& archive::Image(int index) const {
    static const CustomImage none;
    // Indexes 1 and 2 map to images_[0] and images_[1]; any other index gets a static default
    // whose use is false.
    return index == 1 || index == 2 ? images_[index - 1] : none;
}

bool archive::Load(const std::string& programFolder, LocaleFileFinder& finder, bool loadPlugins) {
    DataTree tree;
    tree.Open(descriptionFile);

    const DataNode& images = tree.Item(key::kCustomImages);
    for (int i : {1, 2}) {
        const DataNode& entry = images.Child(i);
        // An image is taken only when its entry has children and child 1 is a blob; child 2 sets
        // use.
        if (entry.ChildCount() > 0 && entry.ChildValue(1).kind == ValueKind::Blob)
            images_[i - 1] = {Flag(entry.ChildValue(2)), BlockBytes(tree, entry.ChildValue(1))};
    }

    packageName = Text(tree.Value(key::kPackageName));
    productVersion = Text(tree.Value(key::kProductVersion));
    packagerVersion = Text(tree.Value(key::kPackagerVersion));
    launchPath = Text(tree.Value(key::kLaunchPath));
    packageFolderName = Text(tree.Value(key::kPackageFolderName));

    licence = LoadLocalisedText(tree, key::kLicenceFile, key::kLicenceBlob);
    readme = LoadLocalisedText(tree, key::kReadmeFile, key::kReadmeBlob);
    notes = LoadLocalisedText(tree, key::kNotesFile, key::kNotesBlob);
    notesViewable = Flag(tree.Value(key::kNotesViewable));

    UtilityFile1 = LoadNamedBlock(tree, key::kUtilityFile1);
    LoaderTestScript = LoadNamedBlock(tree, key::kLoaderTestScript);
    SetupScript = LoadNamedBlock(tree, key::kSetupScript);
    UtilityFile2 = LoadNamedBlock(tree, key::kUtilityFile2);

    packageId = ValueInt(tree.Value(key::kPackageId));
    itemCount = ValueInt(tree.Value(key::kItemCount));
    byteCount = ValueInt(tree.Value(key::kByteCount));
    hasEncodedFiles = Flag(tree.Value(key::kHasEncodedFiles));
    allBinary = Flag(tree.Value(key::kAllBinary));
    uploadAsArchive = Flag(tree.Value(key::kUploadAsArchive));
    interactivePostInstall = Flag(tree.Value(key::kInteractivePostInstall));
    permsWarning = Flag(tree.Value(key::kPermsWarning));
    useServerPerms = Flag(tree.Value(key::kUseServerPerms));
    allowFolderRename = Flag(tree.Value(key::kAllowFolderRename));
    imageHasTitle = Flag(tree.Value(key::kImageHasTitle));

    // The report address comes from the vendor settings, not from the tree.
    reportUrl = vendor::ReportUrl();
    manufacturerEmail = Text(tree.Value(key::kManufacturerEmail));
    postInstallScript = Text(tree.Value(key::kPostInstallScript));

    const fs::path pluginFolder = fs::path(programFolder) / "Plugins";
    // The Plugins folder is made even when plug-ins are not loaded; failing here returns before
    // the catalogues, default language, warnings and configuration lists are loaded.
    if (!MakeFolder(pluginFolder))
        return false;
    if (loadPlugins)
        LoadPlugins(tree, pluginFolder.string());
    else if (tree.Item(key::kPlugins).ChildCount() > 0)
        loadNotes_.push_back("The package's plug-ins were not loaded.");
    LoadMessageCatalogues(tree, (fs::path(programFolder) / "locale").string());

    defaultLanguage = Text(tree.Value(key::kDefaultLanguage));
    // From here on, the finder's fallback language matches the catalogue's.
    finder.defaultLanguage = defaultLanguage;

    const DataNode& firsts = tree.Item(key::kPermissionWarningFirst);
    const DataNode& seconds = tree.Item(key::kPermissionWarningSecond);
    // The first list's length decides how many pairs there are; pair i joins the ith entries of
    // both lists.
    for (int i = 0; i < firsts.ChildCount(); ++i)
        permissionWarnings.emplace_back(Text(firsts.ChildValue(i)), Text(seconds.ChildValue(i)));
    onePassPermissions = Flag(tree.Value(key::kOnePassPermissions));

    for (std::string& path : LoadTextList(tree, key::kConfigFiles))
        configFiles.push_back({std::move(path), {}});
    configFileDigests = LoadTextList(tree, key::kConfigFileDigests);
    configFileModes = LoadTextList(tree, key::kConfigFileModes);
    return true;
}

void archive::LoadPlugins(const DataTree& tree, const std::string& pluginFolder) {
    for (const DataNode& plugin : tree.Item(key::kPlugins).children) {
        const std::string folderName = Text(plugin.ChildValue(1));
        // An unsafe folder name skips the whole plug-in with a note; a folder that cannot be made
        // skips it without one.
        if (!IsPlainPathComponent(folderName)) {
            loadNotes_.push_back("Skipped plug-in folder with an unsafe name: " + folderName);
            continue;
        }
        const fs::path folder = fs::path(pluginFolder) / folderName;
        if (!MakeFolder(folder))
            continue;
        for (const DataNode& file : plugin.Child(2).children) {
            const std::string fileName = Text(file.ChildValue(0));
            // An unsafe file name, an empty blob or a failed write ends this plug-in's file list;
            // later plug-ins still go ahead.
            if (!IsPlainPathComponent(fileName)) {
                loadNotes_.push_back("Skipped plug-in file with an unsafe name: " + fileName);
                break;
            }
            const fs::path path = folder / fileName;
            const std::string bytes = BlockBytes(tree, file.value);
            if (bytes.empty() || !platform::WriteWholeFile(path.string(), bytes))
                break;
            std::string error;
            // Only files that IsPluginLibrary accepts are loaded; a failure is noted with the
            // loader's error text.
            if (platform::IsPluginLibrary(path.string()) && !platform::LoadLibraryForever(path.string(), error))
                loadNotes_.push_back("Plug-in library " + path.string() + " did not load: " + error);
        }
    }
}

void archive::LoadMessageCatalogues(const DataTree& tree, const std::string& localeFolder) {
    MakeFolder(localeFolder);
    for (const DataNode& entry : tree.Item(key::kLanguages).children) {
        // Entries whose blob unpacks to nothing are passed over without a note and are not listed
        // in languages.
        if (ValueBlob(entry.ChildValue(1)).unpackedSize <= 0)
            continue;
        const std::string code = Text(entry.ChildValue(2));
        if (!IsPlainPathComponent(code)) {
            loadNotes_.push_back("Skipped message catalogue with an unsafe language code: " + code);
            continue;
        }
        languages.push_back(code);
        // Each catalogue goes to locale/<code>/LC_MESSAGES/driver.mo, for example
        // locale/de/LC_MESSAGES/driver.mo.
        const fs::path folder = fs::path(localeFolder) / code / "LC_MESSAGES";
        MakeFolder(folder);
        platform::WriteWholeFile((folder / "driver.mo").string(), BlockBytes(tree, entry.ChildValue(1)));
    }
}
