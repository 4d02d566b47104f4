#include "engine/WorkFolders.h"

WorkFolders WorkFoldersOf(const InstallSettings& settings) {
    WorkFolders folders;
    folders.package = settings.packageFolderName;
    folders.work = settings.workPath;
    folders.tmp = settings.workPath + "/tmp";
    folders.modeTest = settings.workPath + "/modetestdir";
    folders.loader = settings.packageFolderName.empty() ? "telvane" : settings.packageFolderName + "/telvane";
    folders.testFile = settings.workPath + "/" + settings.utilityFile1Name;
    return folders;
}

std::string WorkFolderCreationLines(const WorkFolders& folders, const std::string& base) {
    return "Creating package folder at " + base + folders.package + "\n" + "Creating work folder at " + base +
           folders.work + "\n" + "Creating tmp folder at " + base + folders.tmp + "\n";
}

std::string LocalBase(const std::string& localDir) {
    return !localDir.empty() && localDir.back() == '/' ? localDir : localDir + "/";
}
