/*
 * Derives the installation's folder names from the settings, builds the log lines about making
 * them, and updates the installer's records of the tmp and loader folders.
 */
#include "engine/WorkFolders.h"

#include "engine/Installer.h"

WorkFolders WorkFoldersOf(const InstallSettings& settings) {
    WorkFolders folders;
    folders.package = settings.packageFolderName;
    folders.work = settings.workPath;
    // Every work folder hangs below the work path: work path "w" gives "w/tmp" and
    // "w/modetestdir".
    folders.tmp = settings.workPath + "/tmp";
    folders.modeTest = settings.workPath + "/modetestdir";
    // Without a package folder name the loader folder sits directly in the target folder.
    folders.loader = settings.packageFolderName.empty() ? "telvane" : settings.packageFolderName + "/telvane";
    folders.testFile = settings.workPath + "/" + settings.utilityFile1Name;
    return folders;
}

std::string WorkFolderCreationLines(const WorkFolders& folders, const std::string& base) {
    return "Creating package folder at " + base + folders.package + "\n" + "Creating work folder at " + base +
           folders.work + "\n" + "Creating tmp folder at " + base + folders.tmp + "\n";
}

std::string LocalBase(const std::string& localDir) {
    // Adds "/" only when it is missing, so "/srv" and "/srv/" both give "/srv/"; an empty folder
    // gives "/".
    return !localDir.empty() && localDir.back() == '/' ? localDir : localDir + "/";
}

std::string LoaderFolderCreationLine(const WorkFolders& folders, const std::string& base) {
    return "Creating loader folder at " + base + folders.loader + "\n";
}

bool TmpFolderRemovalDue(Installer& installer) {
    if (installer.testsDone[kWorkFoldersMade])
        return true;
    installer.Log("No need to delete tmp folder\n");
    return false;
}

void NoteLoaderFolder(Installer& installer, const std::string& relative, bool made) {
    // -1 means undecided; the first call stores 0 when this run made the folder and 1 when it was
    // already there, and later calls leave it.
    if (installer.loaderFolderState == -1)
        installer.loaderFolderState = made ? 0 : 1;
    if (made)
        installer.AddCreatedFolder(relative, kKeptFolder, true);
}
