/*
 * Loads a JSON manifest into a Manifest. LoadManifest opens and parses the file, and Fill rejects
 * any unknown top-level member before reading each known one with its checks. LoadManifest then
 * requires the application folder to exist, and the texts folder too when one is named. Relative
 * paths resolve against the folder holding the manifest, which is recorded before Fill runs. Every
 * parse or check failure is thrown and turned into one error text prefixed with the manifest path.
 */
#include "tools/ks-pack/Manifest.h"

#include "package/EntryNames.h"
#include "tools/ks-pack/ServerScripts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Together with the structural names, the text and flag names and the server script members, these
// make up every accepted top-level member.
const std::vector<std::string> kLocalisedTextNames = {"licence", "readme", "notes"};
const std::vector<std::string> kStructuralNames = {
    "app",        "archiveFormat", "texts",         "packageId",         "languages",      "permissionWarnings",
    "configFiles", "customImages", "plugins",       "customPermissions"};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsServerScript(const std::string& name) {
    const auto& scripts = ServerScripts();
    return std::any_of(scripts.begin(), scripts.end(), [&](const ServerScript& s) { return name == s.member; });
}

// A source path, or {"name": ..., "file": ...} where either may be missing.
ScriptFileMember ReadScriptFile(const std::string& member, const json& value) {
    // A plain string is a source path with no name, so FileName falls back to the source's base
    // name.
    if (value.is_string())
        return {"", value.get<std::string>()};
    // Missing keys read as empty text. The check below refuses ".", ".." and any slash or
    // backslash, such as "x/y.php", but allows an empty name.
    ScriptFileMember file{value.value("name", ""), value.value("file", "")};
    // The name becomes a file name in the work folder on the server.
    if (!file.name.empty() && (file.name == "." || file.name == ".." ||
                               file.name.find_first_of("/\\") != std::string::npos))
        throw std::runtime_error(member + ": name \"" + file.name + "\" is not a plain file name");
    return file;
}

// Accepts one to four octal digits, such as "755" or "4755", and refuses "8" or "07550".
bool IsOctalMode(const std::string& mode) {
    return !mode.empty() && mode.size() <= 4 &&
           std::all_of(mode.begin(), mode.end(), [](char c) { return c >= '0' && c <= '7'; });
}

// An optional member, or null (which iterates as nothing).
const json& Member(const json& doc, const char* name) {
    // The null value is static, so the returned reference stays valid after the call.
    static const json absent;
    auto it = doc.find(name);
    return it == doc.end() ? absent : *it;
}

// Reads every member into `m`; throws json errors with a member-specific text.
void Fill(const json& doc, Manifest& m) {
    // Unknown names fail before any member is read; for example, a misspelt "licenses" is refused.
    for (const auto& [name, value] : doc.items()) {
        if (!Contains(kStructuralNames, name) && !Contains(ManifestTextNames(), name) &&
            !Contains(ManifestFlagNames(), name) && !Contains(kLocalisedTextNames, name) && !IsServerScript(name))
            throw std::runtime_error("unknown member \"" + name + "\"");
    }
    // "app" is the only required member, and at throws when it is missing.
    m.appFolder = doc.at("app").get<std::string>();
    // Without this member, the archive format stays as the Manifest starts.
    if (doc.contains("archiveFormat")) {
        const auto format = doc["archiveFormat"].get<std::string>();
        if (format == "zip")
            m.archiveFormat = ArchiveFormat::Zip;
        else if (format != "tar.gz")
            throw std::runtime_error("archiveFormat must be \"tar.gz\" or \"zip\", not \"" + format + "\"");
    }
    // value returns the fallback when the member is absent, but throws when it is present with the
    // wrong type.
    m.textsFolder = doc.value("texts", "");
    m.packageId = doc.value("packageId", 0);
    for (const std::string& name : ManifestTextNames())
        if (doc.contains(name))
            m.texts[name] = doc[name].get<std::string>();
    if (const auto folder = m.texts.find("packageFolderName"); folder != m.texts.end()) {
        // The installer refuses a package whose folder name could lead outside the chosen folder.
        const std::optional<std::string> valid = ValidPackageFolderName(folder->second);
        if (!valid)
            throw std::runtime_error("packageFolderName \"" + folder->second +
                                     "\" is not a valid folder name (one folder, not \".\" or \"..\")");
        // The stored folder name is replaced by the form that ValidPackageFolderName returns.
        folder->second = *valid;
    }
    for (const std::string& name : ManifestFlagNames())
        if (doc.contains(name))
            m.flags[name] = doc[name].get<bool>();
    // Each localised text is an object with "file" and "text", and either one may be missing and
    // read as empty.
    for (const std::string& name : kLocalisedTextNames)
        if (doc.contains(name))
            m.localisedTexts[name] = {doc[name].value("file", ""), doc[name].value("text", "")};
    for (const ServerScript& script : ServerScripts())
        if (doc.contains(script.member))
            m.scriptFiles[script.member] = ReadScriptFile(script.member, doc[script.member]);
    // Maps a language code to a catalogue path; the map is later walked in code order.
    if (doc.contains("languages"))
        m.languages = doc["languages"].get<std::map<std::string, std::string>>();
    // Each warning is a two-element array, read as a pair.
    if (doc.contains("permissionWarnings"))
        m.permissionWarnings = doc["permissionWarnings"].get<std::vector<std::pair<std::string, std::string>>>();
    for (const json& c : Member(doc, "configFiles")) {
        // "path" is required; a missing or empty mode is allowed and kept empty.
        ConfigFileMember member{c.at("path").get<std::string>(), c.value("mode", "")};
        if (!member.mode.empty() && !IsOctalMode(member.mode))
            throw std::runtime_error("configFiles: mode \"" + member.mode + "\" is not an octal mode");
        m.configFiles.push_back(member);
    }
    // JSON object keys are text, so each index is checked as "1" or "2" before stoi; "file" is
    // required for each image.
    for (const auto& [index, image] : Member(doc, "customImages").items()) {
        if (index != "1" && index != "2")
            throw std::runtime_error("customImages: index must be \"1\" or \"2\", not \"" + index + "\"");
        m.customImages[std::stoi(index)] = {image.value("use", false), image.at("file").get<std::string>()};
    }
    // Each plugin needs both a folder and a list of files.
    for (const json& p : Member(doc, "plugins"))
        m.plugins.push_back({p.at("folder").get<std::string>(), p.at("files").get<std::vector<std::string>>()});
    if (doc.contains("customPermissions"))
        m.customPermissions = doc["customPermissions"].get<std::map<std::string, std::string>>();
    // Every custom mode is checked here, so CollectEntries can later parse it in base 8.
    for (const auto& [path, mode] : m.customPermissions)
        if (!IsOctalMode(mode))
            throw std::runtime_error("customPermissions: mode \"" + mode + "\" of " + path + " is not an octal mode");
}

}  // namespace

// These names are both accepted as members and read by Fill, so adding a name here does both.
const std::vector<std::string>& ManifestTextNames() {
    static const std::vector<std::string> names = {"packageName",       "productVersion",    "packagerVersion",
                                                   "manufacturerEmail", "postInstallScript", "launchPath",
                                                   "defaultLanguage",   "packageFolderName"};
    return names;
}

const std::vector<std::string>& ManifestFlagNames() {
    static const std::vector<std::string> names = {
        "notesViewable", "hasEncodedFiles", "allBinary",         "uploadAsArchive", "interactivePostInstall",
        "permsWarning",  "useServerPerms",  "allowFolderRename", "imageHasTitle",   "onePassPermissions"};
    return names;
}

// An absent text reads as empty, which BuildArchive relies on for the default folder name.
std::string Manifest::Text(const std::string& name) const {
    auto it = texts.find(name);
    return it == texts.end() ? std::string() : it->second;
}

// An absent flag reads as false.
bool Manifest::Flag(const std::string& name) const {
    auto it = flags.find(name);
    return it != flags.end() && it->second;
}

// Falls back to the source's base name; for example, "scripts/a.php" gives "a.php".
std::string ScriptFileMember::FileName() const {
    return name.empty() ? fs::path(source).filename().string() : name;
}

// An absolute path replaces the base folder, as std::filesystem's operator/ does.
std::string Manifest::Resolve(const std::string& relative) const { return (fs::path(baseFolder) / relative).string(); }

std::optional<Manifest> LoadManifest(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read manifest " + path;
        return std::nullopt;
    }
    Manifest m;
    // The base folder is made absolute, so resolved paths stay valid even if the working folder
    // changes later.
    m.baseFolder = fs::absolute(path).parent_path().string();
    try {
        // json::parse throws on malformed JSON and get throws on wrong types, and both are caught
        // below with the path prefixed.
        Fill(json::parse(in), m);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
    // This is checked after parsing, so an unknown member is reported before a missing folder.
    if (!fs::is_directory(m.Resolve(m.appFolder))) {
        error = path + ": application folder " + m.Resolve(m.appFolder) + " does not exist";
        return std::nullopt;
    }
    if (!m.textsFolder.empty() && !fs::is_directory(m.Resolve(m.textsFolder))) {
        error = path + ": texts folder " + m.Resolve(m.textsFolder) + " does not exist";
        return std::nullopt;
    }
    return m;
}
