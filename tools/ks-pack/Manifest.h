// The packager's input: a JSON manifest whose member names are the package
// catalogue's field names. Paths in it are relative to the manifest.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class ArchiveFormat { TarGz, Zip };

struct LocalisedTextMember {
    std::string file;  // file name below each language folder of "texts"
    std::string text;  // built-in text
};

struct ConfigFileMember {
    std::string path;  // relative to the application folder
    std::string mode;
};

struct ImageMember {
    bool use = false;
    std::string file;
};

// One of the PHP files for the web server (UtilityFile1 ...).
struct ScriptFileMember {
    std::string name;    // file name on the server; empty: the source's own
    std::string source;  // path of the contents

    std::string FileName() const;
};

struct PluginMember {
    std::string folder;
    std::vector<std::string> files;
};

struct Manifest {
    std::string baseFolder;  // folder of the manifest; every path below is resolved against it

    std::string appFolder;
    ArchiveFormat archiveFormat = ArchiveFormat::TarGz;
    std::string textsFolder;  // may be empty: no localised texts

    std::map<std::string, std::string> texts;  // packageName, productVersion, ...
    std::map<std::string, bool> flags;         // notesViewable, hasEncodedFiles, ...
    int packageId = 0;

    std::map<std::string, LocalisedTextMember> localisedTexts;  // licence, readme, notes
    std::map<std::string, ScriptFileMember> scriptFiles;     // UtilityFile1 ... -> name and source
    std::map<std::string, std::string> languages;            // code -> .po path
    std::vector<std::pair<std::string, std::string>> permissionWarnings;
    std::vector<ConfigFileMember> configFiles;
    std::map<int, ImageMember> customImages;  // 1 side picture, 2 header picture
    std::vector<PluginMember> plugins;
    std::map<std::string, std::string> customPermissions;  // app-relative path -> octal mode

    std::string Text(const std::string& name) const;
    bool Flag(const std::string& name) const;
    std::string Resolve(const std::string& relative) const;
};

// The catalogue's text fields and flags that the manifest may carry.
const std::vector<std::string>& ManifestTextNames();
const std::vector<std::string>& ManifestFlagNames();

// Parses and checks a manifest; on failure returns nothing and sets `error`.
std::optional<Manifest> LoadManifest(const std::string& path, std::string& error);
