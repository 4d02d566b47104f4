/*
 * Creates the work, package, tmp and Loader folders below the local base through a ConfinedFolder,
 * writes the package's script files into the work folder, and deletes what was made. New work and
 * package folders are listed in createdFolders and written files in ftpCreatedFiles, and
 * DeleteLocalCreatedFiles works only from those lists. Functions with an `error` parameter turn
 * the system error code into translated text for the user.
 */
#include "engine/LocalWorkFolders.h"

#include "engine/ConfinedFolder.h"
#include "engine/Installer.h"
#include "engine/SystemError.h"
#include "engine/Translate.h"
#include "engine/WorkFolders.h"
#include "package/PackageCatalogue.h"

#include <cerrno>

#include <unistd.h>

namespace {

// Makes one folder and lists it when it is new; `errorIntro` starts the
// user's text on failure.
bool MakeListedFolder(Installer& installer, ConfinedFolder& target, const std::string& relative, int kind,
                      const std::string& errorIntro, std::string& error) {
    // Filled by MakeFolder only in the Failed case, where it becomes the system text appended to
    // errorIntro.
    int failure = 0;
    switch (target.MakeFolder(relative, failure)) {
    case ConfinedFolder::Made::Created:
        // Only a folder this call made is listed, so a folder that already existed is never
        // removed by DeleteLocalCreatedFiles.
        installer.AddCreatedFolder(relative, kind, true);
        return true;
    case ConfinedFolder::Made::Existed:
        return true;
    case ConfinedFolder::Made::Failed:
        break;
    }
    error = errorIntro + SystemErrorText(failure);
    return false;
}

bool WriteWholeFile(ConfinedFolder& target, const std::string& relative, const std::string& content, int& error) {
    platform::UniqueFd file = target.CreateFile(relative, error);
    if (!file)
        return false;
    // A short write or a failed close both fail the call, and errno then carries the cause.
    if (!platform::WriteAll(file.get(), content) || !file.Close()) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace

bool CreateLocalWorkFolders(Installer& installer, const InstallSettings& settings, std::string& error) {
    const WorkFolders folders = WorkFoldersOf(settings);
    const std::string base = LocalBase(settings.localDir);
    installer.Log(WorkFolderCreationLines(folders, base));
    ConfinedFolder target(base);
    // An empty package name means no package folder. The folder is listed as kept, so
    // DeleteLocalCreatedFiles removes it only when `all` is set.
    if (!folders.package.empty() &&
        !MakeListedFolder(installer, target, folders.package, kKeptFolder,
                          Tr("The following error occured while trying to create the package folder:\n"), error))
        return false;
    const std::string workError = Tr("The following error occured while trying to create a temporary directory:\n");
    // Work is made and listed before tmp, and deletion walks createdFolders backwards with rmdir,
    // so tmp goes before work. The || stops at the first failure, which leaves that folder's text
    // in `error`.
    if (!MakeListedFolder(installer, target, folders.work, kWorkFolder, workError, error) ||
        !MakeListedFolder(installer, target, folders.tmp, kWorkFolder, workError, error))
        return false;
    installer.testsDone[kWorkFoldersMade] = true;
    return true;
}

bool RemoveLocalTmpFolder(Installer& installer, const InstallSettings& settings) {
    if (!TmpFolderRemovalDue(installer))
        return true;
    const std::string path = LocalBase(settings.localDir) + WorkFoldersOf(settings).tmp;
    installer.Log("Deleting work folder at " + path + "\n");
    // rmdir fails on a folder that still holds anything, and the flag then stays set.
    if (rmdir(path.c_str()) != 0)
        return false;
    installer.testsDone[kWorkFoldersMade] = false;
    return true;
}

bool CreateLocalLoaderFolder(Installer& installer, const InstallSettings& settings) {
    const WorkFolders folders = WorkFoldersOf(settings);
    const std::string base = LocalBase(settings.localDir);
    installer.Log(LoaderFolderCreationLine(folders, base));
    ConfinedFolder target(base);
    int failure = 0;
    // Either outcome is noted, with whether this call made the folder. A failure notes nothing and
    // gives no text for the user.
    switch (target.MakeFolder(folders.loader, failure)) {
    case ConfinedFolder::Made::Created:
        NoteLoaderFolder(installer, folders.loader, true);
        return true;
    case ConfinedFolder::Made::Existed:
        NoteLoaderFolder(installer, folders.loader, false);
        return true;
    case ConfinedFolder::Made::Failed:
        break;
    }
    return false;
}

bool IsPlaceableScriptFile(Installer& installer, const NamedBlock& file) {
    // A package without the file has nothing to place.
    if (file.name.empty())
        return false;
    // The name comes from the package and becomes a path: only a plain name
    // is taken.
    if (!IsPlainPathComponent(file.name)) {
        installer.Log("Skipped a script file, its name is not a plain file name: \"" + file.name + "\"\n");
        return false;
    }
    return true;
}

bool PlaceLocalWorkFile(Installer& installer, const InstallSettings& settings, const NamedBlock& file, int& failure) {
    // A skipped file counts as success, so a package without the file, or with a rejected name,
    // does not stop the installation.
    if (!IsPlaceableScriptFile(installer, file))
        return true;
    // For example, workPath "work" and name "test.php" give "work/test.php" below the local base.
    const std::string relative = settings.workPath + "/" + file.name;
    ConfinedFolder target(LocalBase(settings.localDir));
    if (!WriteWholeFile(target, relative, file.content, failure))
        return false;
    // The true flag marks the file temporary. DeleteLocalCreatedFiles deletes files without it
    // only when `all` is set.
    installer.AddFtpCreatedFile(relative, true);
    return true;
}

bool UploadLocalTestFile(Installer& installer, const InstallSettings& settings, std::string& error) {
    int failure = 0;
    if (PlaceLocalWorkFile(installer, settings, installer.catalogue.UtilityFile1, failure))
        return true;
    error = Tr("The following error occured while trying to write a file \nto the installation directory:\n") +
            SystemErrorText(failure);
    return false;
}

bool WriteLocalScriptFiles(Installer& installer, const InstallSettings& settings, std::string& error,
                           std::string& logText) {
    int failure = 0;
    // The setup key is not written when the second utility file fails, and `failure` holds the
    // code of whichever write failed.
    if (PlaceLocalWorkFile(installer, settings, installer.catalogue.UtilityFile2, failure) &&
        PlaceLocalWorkFile(installer, settings, installer.SetupKeyFile(), failure))
        return true;
    error = Tr("The following error occured while trying to write a file to the installation folder:\n") +
            SystemErrorText(failure);
    logText = "Untar upload error:\n" + SystemErrorText(failure);
    return false;
}

bool DeleteLocalCreatedFiles(Installer& installer, const InstallSettings& settings, bool all) {
    installer.Log("Deleting FTP Created Files\n");
    const std::string base = LocalBase(settings.localDir);
    bool ok = true;
    for (const PlacedFile& file : installer.ftpCreatedFiles) {
        if (!file.flag && !all)
            continue;
        installer.Log("Deleting : " + base + file.path + "\n");
        // Files go before folders because rmdir needs the folders empty. Putting `&& ok` after the
        // call means every deletion is still tried after a failure.
        ok = unlink((base + file.path).c_str()) == 0 && ok;
    }
    for (auto folder = installer.createdFolders.rbegin(); folder != installer.createdFolders.rend(); ++folder) {
        // Entries not made by this installation are skipped, and so are kept folders such as the
        // package folder unless `all` is set.
        if (!folder->created || (folder->kind != kWorkFolder && !all))
            continue;
        installer.Log("Deleting : " + base + folder->path + "\n");
        ok = rmdir((base + folder->path).c_str()) == 0 && ok;
    }
    return ok;
}
