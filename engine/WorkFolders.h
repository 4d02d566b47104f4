// The folders an installation works in, relative to the target folder (the
// FTP folder or the local folder), and what both targets log about them.
// The local variants of the folder operations live in LocalWorkFolders.h;
// the FTP variants sit beside them in the transport layer.
#pragma once

#include "engine/InstallSettings.h"

#include <cstddef>
#include <string>

class Installer;

// Kind flags of Installer::createdFolders: work folders are temporary and go
// in the tidy step; the others stay with the installed package.
inline constexpr int kKeptFolder = 0;
inline constexpr int kWorkFolder = 1;

// testsDone entry: set while the work folders exist.
inline constexpr std::size_t kWorkFoldersMade = 2;

struct WorkFolders {
    std::string package;   // the package folder name; empty when there is none
    std::string work;      // the work path
    std::string tmp;       // work + "/tmp"
    std::string modeTest;  // work + "/modetestdir"
    std::string loader;    // package folder, "/" when it has a name, "telvane"
    std::string testFile;  // work + "/" + the first utility file's name
};

WorkFolders WorkFoldersOf(const InstallSettings& settings);

// The three "Creating ... folder at" lines; `base` goes in front of each path.
std::string WorkFolderCreationLines(const WorkFolders& folders, const std::string& base);

// The "Creating loader folder at" line; `base` goes in front of the path.
std::string LoaderFolderCreationLine(const WorkFolders& folders, const std::string& base);

// Whether there is a tmp folder to remove: only once the work folders were
// made. Logs that there is nothing to do otherwise.
bool TmpFolderRemovalDue(Installer& installer);

// Records the Loader folder as made by this run (listed as kept) or as found
// there; the first call of the run decides loaderFolderState.
void NoteLoaderFolder(Installer& installer, const std::string& relative, bool made);

// The local target folder ending in "/", the base that every
// local path is built on.
std::string LocalBase(const std::string& localDir);
