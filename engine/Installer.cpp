/*
 * Holds the context the pages and workers share: connection settings, package catalogue and
 * trailer, the log and the lists of created folders and files. Construction runs Start at once,
 * which names the work folder, makes the setup key, reads any preset, opens a fresh log and
 * unpacks the description and localised texts before loading the catalogue. Settings() copies the
 * changeable fields for an operation to take. The other methods build paths, help addresses and
 * localised texts from that state.
 */
#include "engine/Installer.h"

#include "engine/InstallerLogFiles.h"
#include "engine/LogHeader.h"
#include "engine/PrivateTempFile.h"
#include "engine/Translate.h"
#include "engine/UrlText.h"
#include "package/DescriptionUnpacker.h"
#include "package/EntryNames.h"
#include "package/LocalisedTexts.h"
#include "package/VendorEndpoints.h"
#include "platform/FileDescriptor.h"
#include "platform/Language.h"
#include "platform/RandomKey.h"
#include "platform/Shell.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDriverVersion = "2.0.7";

// Page n is entry n-1, so 1 is "intro" and 11 is "configure"; HelpAddress checks the range first.
const char* const kHelpPageNames[] = {"intro", "license", "introfile", "localremote", "loc", "ftp",
                                      "http",  "review",  "actions",   "done",        "configure"};
// Page 7 maps to "http"; only its address also carries the FTP host and folder.
constexpr int kWebServerPage = 7;

// Strips every trailing newline and carriage return, so "example\r\n" becomes "example".
std::string WithoutLineEnd(std::string value) {
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

}  // namespace

std::string CorruptInstallerText() {
    return Tr("This installer appears to be corrupt.\n\n") +
           Tr("Please contact the provider of this product\nto obtain a new copy.\n");
}

// Always ends in "/": "/opt/app/setup" gives "/opt/app/", and a bare "setup" gives "./".
std::string ProgramFolderOf(const std::string& programPath) {
    fs::path folder = fs::path(programPath).parent_path();
    if (folder.empty())
        folder = ".";
    return folder.string() + "/";
}

Installer::Installer(archive& catalogue, SectionTrailer& trailer, const InstallerArguments& args, std::time_t now)
    : catalogue(catalogue), trailer(trailer), programPath(args.programPath), installFilePath(args.installFilePath) {
    Start(args, now);
}

namespace {
constexpr std::string_view kWorkFolderPrefix = "kvx-work-dir-";
}  // namespace

// The prefix and the decimal time, such as "kvx-work-dir-42" for 42; two calls in the same second
// give the same name.
void Installer::NewWorkFolderName(std::time_t now) {
    workDirName = std::string(kWorkFolderPrefix) + std::to_string(static_cast<long long>(now));
}

bool IsWorkFolderName(const std::string& name) {
    // The start is capped at the name's length, so a shorter name yields an empty view instead of
    // an exception, then fails the prefix test.
    const std::string_view time = std::string_view(name).substr(std::min(name.size(), kWorkFolderPrefix.size()));
    // Needs at least one digit after the prefix and nothing else: "kvx-work-dir-7" matches,
    // "kvx-work-dir-" and "kvx-work-dir-7a" do not.
    return name.starts_with(kWorkFolderPrefix) && !time.empty() &&
           std::all_of(time.begin(), time.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The log is opened before the description and text steps write to it, and the catalogue loads
// only after its localised texts are unpacked.
void Installer::Start(const InstallerArguments& args, std::time_t now) {
    NewWorkFolderName(now);
    setupKey = platform::RandomHex(16);
    // The FTP password is emptied after the preset is read, and the preset file is deleted, a
    // failed deletion being ignored through the error code.
    if (!args.presetPath.empty()) {
        ReadPreset(args.presetPath);
        ftpPassword.clear();
        std::error_code ec;
        fs::remove(args.presetPath, ec);
    }
    programFolder = ProgramFolderOf(programPath);

    const fs::path logFolder = LogFolder(programFolder);
    RemoveOldLogs(logFolder, now);
    log.Open((logFolder / LogFileName(now)).string());

    const DescriptionUnpack unpacked = UnpackDescription(trailer, programFolder, catalogue.descriptionFile);
    if (unpacked == DescriptionUnpack::TooLarge) {
        packageDefect = "The package description is larger than " + std::to_string(kMaxDescriptionBytes) +
                        " bytes; the installation file is damaged.";
        log.Write(packageDefect + "\n");
    }
    if (unpacked != DescriptionUnpack::Unpacked)
        trailer.ClearArchiveSection();
    std::vector<std::string> skipped;
    // When the localised texts cannot be extracted Start returns here: the catalogue stays
    // unloaded and no log header is written.
    if (!ExtractLocalisedTexts(trailer, programFolder, textFinder, &skipped))
        return;
    for (const std::string& name : skipped)
        log.Write("Skipped unsafe entry in the localised texts: " + name + "\n");
    catalogue.Load(programFolder, textFinder, args.loadPlugins);
    for (const std::string& note : catalogue.LoadNotes())
        log.Write(note + "\n");
    if (const std::optional<std::string> folder = ValidPackageFolderName(catalogue.packageFolderName)) {
        packageFolderName = *folder;
    } else {
        // Every path of the installation starts with it: a package that names
        // a folder outside the chosen one is damaged or hostile.
        packageDefect = "The package folder name \"" + catalogue.packageFolderName + "\" is not valid.";
        log.Write(packageDefect + "\n");
    }
    // archiveType is taken only when archiveSize() is at least 2; otherwise it keeps its default.
    if (trailer.archiveSize() >= 2)
        archiveType = trailer.Kind();

    LogHeader header;
    header.packageName = catalogue.packageName;
    header.packagerVersion = catalogue.packagerVersion;
    header.programVersion = kDriverVersion;
    header.stubMajorVersion = args.stubMajor;
    header.stubMinorVersion = args.stubMinor;
    header.productVersion = catalogue.productVersion;
    header.packageFolderName = catalogue.packageFolderName;
    header.itemCount = catalogue.itemCount;
    header.byteCount = catalogue.byteCount;
    header.hasEncodedFiles = catalogue.hasEncodedFiles;
    header.allBinary = catalogue.allBinary;
    header.uploadAsArchive = catalogue.uploadAsArchive;
    header.permsWarning = catalogue.permsWarning;
    header.useServerPerms = catalogue.useServerPerms;
    header.packageId = catalogue.packageId;
    log.Write(FormatLogHeader(header));
}

// Lines are "key value"; a line longer than 1023 characters arrives in pieces
// of 1023, each taken as a line of its own.
void Installer::ReadPreset(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return;
    char piece[1024];
    while (std::fgets(piece, sizeof piece, file)) {
        const std::string line(piece);
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string key = line.substr(0, space);
        // Line ends would become part of host names and folders; they are dropped.
        const std::string value = WithoutLineEnd(line.substr(space + 1));
        if (key == "ftp-host")
            ftpHost = value;
        else if (key == "ftp-user")
            ftpUser = value;
        else if (key == "ftp-dir")
            ftpDir = value;
        else if (key == "http-url")
            httpUrl = value;
        else if (key == "local-dir")
            localDir = value;
    }
    std::fclose(file);
}

void Installer::SetFTPAccount(const std::string& host, const std::string& dir, const std::string& user,
                              const std::string& password) {
    ftpHost = host;
    ftpDir = dir;
    ftpUser = user;
    ftpPassword = password;
}

void Installer::SetWebAddress(const std::string& url) { httpUrl = url; }

// An invalid name leaves the current one in place and returns false; a valid one is stored in the
// form the check returns, and logged.
bool Installer::SetPackageFolderName(const std::string& name) {
    const std::optional<std::string> folder = ValidPackageFolderName(name);
    if (!folder)
        return false;
    packageFolderName = *folder;
    log.Write("Package Folder Name: " + packageFolderName + "\n");
    return true;
}

void Installer::SetUseWebServer(bool use) { useWebServer = use; }

// Carries both the plain and the escaped work path, built from the current package and work folder
// names.
InstallSettings Installer::Settings() const {
    InstallSettings s;
    s.isRemote = isRemote;
    s.useWebServer = useWebServer;
    s.packageFolderName = packageFolderName;
    s.ftpHost = ftpHost;
    s.ftpUser = ftpUser;
    s.ftpPassword = ftpPassword;
    s.ftpDir = ftpDir;
    s.ftpPort = ftpPort;
    s.httpUrl = httpUrl;
    s.httpUser = httpUser;
    s.httpPassword = httpPassword;
    s.localDir = localDir;
    s.workPath = WorkPath(false);
    s.workPathEscaped = WorkPath(true);
    s.utilityFile1Name = catalogue.UtilityFile1.name;
    s.setupScriptName = catalogue.SetupScript.name;
    return s;
}

// A PHP script returning the random key Start generated.
NamedBlock Installer::SetupKeyFile() const { return {"setup-key.php", "<?php return '" + setupKey + "';\n"}; }

std::string Installer::SetupTitle() const { return catalogue.packageName + Tr(" Setup"); }

// "pkg" and "kvx-work-dir-5" give "pkg/kvx-work-dir-5"; an empty package folder gives the name
// alone, an empty name an empty path. Only the package folder part is escaped.
std::string Installer::InPackageFolder(const std::string& name, bool escaped) const {
    if (name.empty())
        return {};
    std::string path = escaped ? EscapeURLPart(packageFolderName) : packageFolderName;
    if (!packageFolderName.empty())
        path += "/";
    return path + name;
}

std::string Installer::WorkPath(bool escaped) const { return InPackageFolder(workDirName, escaped); }

std::string Installer::LeftWorkPath() const { return InPackageFolder(leftWorkDirName, false); }

std::string Installer::ModeTestPath() const { return WorkPath(false) + "/modetestdir"; }

std::string Installer::TextLanguage() const {
    // A language the locale tables know looks like "de" or "de_DE".
    static const std::regex known("[a-z]{2,3}(_[A-Z]{2})?");
    const std::string system = platform::UserLanguage();
    // regex_match needs the whole text to match, so a value such as "de_DE.UTF-8" falls back to
    // the catalogue's default language.
    return std::regex_match(system, known) ? system : catalogue.defaultLanguage;
}

namespace {

// An empty file name gives an empty text even when text.text is set; otherwise the locale file for
// the language, or text.text when the finder returns nothing.
std::string Localised(const LocaleFileFinder& finder, const LocalisedText& text, const std::string& language) {
    if (text.file.empty())
        return {};
    return finder.Read(language, text.file).value_or(text.text);
}

}  // namespace

std::string Installer::LocalisedLicence() const { return Localised(textFinder, catalogue.licence, TextLanguage()); }
std::string Installer::LocalisedReadme() const { return Localised(textFinder, catalogue.readme, TextLanguage()); }
std::string Installer::LocalisedNotes() const { return Localised(textFinder, catalogue.notes, TextLanguage()); }

std::string Installer::HelpAddress(int page) const {
    std::string address = vendor::HelpHost() + "/kvx/index.php";
    // Out-of-range pages get the bare index address; page 5 adds "?page=loc&type=remote" (or
    // local), then the locale and the introfile and license flags when the catalogue names those
    // files.
    if (page < 1 || page > 11)
        return address;
    address += "?page=" + std::string(kHelpPageNames[page - 1]);
    address += std::string("&type=") + (isRemote ? "remote" : "local");
    const std::string language = TextLanguage();
    if (!language.empty())
        address += "&locale=" + language;
    if (!catalogue.notes.file.empty())
        address += "&introfile=0";
    if (!catalogue.licence.file.empty())
        address += "&license=0";
    if (page == kWebServerPage)
        address += "&ftp_host=" + UrlEscape(ftpHost) + "&ftp_dir=" + UrlEscape(ftpDir);
    return address;
}

bool Installer::ViewNotes() const {
    // The notes file name must be a single plain component, because the notes are written beside
    // the program under that name before the shell opens them.
    if (catalogue.notes.file.empty() || !IsPlainPathComponent(catalogue.notes.file))
        return false;
    const std::string path = (fs::path(programPath).parent_path() / catalogue.notes.file).string();
    const std::string text = LocalisedNotes();
    return platform::WriteWholeFile(path, text) && platform::OpenWithShell(path);
}

bool Installer::ViewReadme() const {
    const std::string text = LocalisedReadme();
    if (text.empty())
        return false;
    // The folder is new and ours alone, so the first name of the series is free.
    std::optional<PrivateTempFile> copy = PrivateTempFile::Create("Installer-Readme-0.txt");
    return copy && copy->Write(text.data(), text.size()) && platform::OpenWithShell(copy->Path());
}

// Keyed by path: a second call for the same path replaces the kind and created flag instead of
// adding an entry.
void Installer::AddCreatedFolder(const std::string& path, int kind, bool created) {
    auto it = std::find_if(createdFolders.begin(), createdFolders.end(),
                           [&](const CreatedFolder& f) { return f.path == path; });
    if (it == createdFolders.end())
        createdFolders.push_back({path, kind, created});
    else
        *it = {path, kind, created};
}

// Also keyed by path, but a repeated path keeps its first flag.
void Installer::AddFtpCreatedFile(const std::string& path, bool flag) {
    auto it = std::find_if(ftpCreatedFiles.begin(), ftpCreatedFiles.end(),
                           [&](const PlacedFile& f) { return f.path == path; });
    if (it == ftpCreatedFiles.end())
        ftpCreatedFiles.push_back({path, flag});
}

void Installer::RemoveFtpCreatedFile(const std::string& path) {
    std::erase_if(ftpCreatedFiles, [&](const PlacedFile& f) { return f.path == path; });
}
