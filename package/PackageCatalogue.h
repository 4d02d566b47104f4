// The package catalogue: everything the packager recorded about the
// application, loaded once at start-up from the unpacked package description
// and read-only afterwards (worker threads read it without locking). Loading
// also writes the package's plug-in libraries and message catalogues next to
// the program and loads the libraries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "package/LocaleFileFinder.h"

class DataTree;

struct LocalisedText {
    std::string file;  // file name below a language folder; empty: the package has no such text
    std::string text;  // built-in text used when no localised file is found
};

struct NamedBlock {
    std::string name;
    std::string content;
};

struct ConfigFile {
    std::string path;      // relative to the package folder
    std::string contents;  // filled when the file is fetched
};

struct CustomImage {
    bool use = false;
    std::string bytes;  // PNG
};

// Named as the rest of the installer knows it: the catalogue of the package archive.
class archive {
public:
    // Loads every field from the description file. Plug-ins go below
    // `programFolder` + "Plugins" and are loaded when `loadPlugins` says so
    // (otherwise they are left out, with a note); message catalogues go below
    // "locale". Returns false only when the plug-in folder cannot be created;
    // fields not loaded by then keep their defaults.
    bool Load(const std::string& programFolder, LocaleFileFinder& finder, bool loadPlugins = true);

    std::string descriptionFile;
    std::string packageName;
    std::string productVersion;
    std::string packagerVersion;
    std::string packageFolderName;
    LocalisedText licence;
    LocalisedText readme;
    LocalisedText notes;
    bool notesViewable = false;
    NamedBlock UtilityFile1;
    NamedBlock LoaderTestScript;
    NamedBlock SetupScript;
    NamedBlock UtilityFile2;
    int32_t packageId = 0;
    int32_t itemCount = 0;
    int32_t byteCount = 0;
    bool hasEncodedFiles = false;
    bool allBinary = false;
    bool uploadAsArchive = false;
    bool interactivePostInstall = false;
    bool permsWarning = false;
    bool useServerPerms = false;
    bool allowFolderRename = false;
    bool imageHasTitle = false;
    bool onePassPermissions = false;
    std::string manufacturerEmail;
    std::string postInstallScript;
    std::string launchPath;
    std::string reportUrl;
    std::string defaultLanguage;
    std::vector<std::string> languages;
    std::vector<std::pair<std::string, std::string>> permissionWarnings;
    std::vector<ConfigFile> configFiles;
    std::vector<std::string> configFileDigests;
    std::vector<std::string> configFileModes;

    std::string PackageIdText() const { return std::to_string(packageId); }
    // Index 1 (side picture) or 2 (header picture); an unused entry otherwise.
    const CustomImage& Image(int index) const;

    // What loading skipped or could not do (unsafe names, libraries that did
    // not load), for the log.
    const std::vector<std::string>& LoadNotes() const { return loadNotes_; }

private:
    void LoadPlugins(const DataTree& tree, const std::string& pluginFolder);
    void LoadMessageCatalogues(const DataTree& tree, const std::string& localeFolder);

    CustomImage images_[2];
    std::vector<std::string> loadNotes_;
};

// Whether a name from the package may become one component of a local path:
// not empty, no separator, not "." or "..", no control character.
bool IsPlainPathComponent(const std::string& name);
