// The folder operations of an installation into a local folder: work
// folders, the Loader folder, the test file, and the deletion of what they
// created. Each takes the settings copy of the operation that calls it and
// logs its progress.
#pragma once

#include "engine/InstallSettings.h"

#include <string>

class Installer;
struct NamedBlock;

// Makes the package, work and tmp folders (existing ones are fine), lists the
// new ones in createdFolders and sets testsDone entry 2. On failure `error`
// holds the text for the user.
bool CreateLocalWorkFolders(Installer& installer, const InstallSettings& settings, std::string& error);

// Removes the tmp folder when the work folders were made; clears testsDone
// entry 2 on success.
bool RemoveLocalTmpFolder(Installer& installer, const InstallSettings& settings);

// Makes the Loader folder and decides loaderFolderState on the first call.
bool CreateLocalLoaderFolder(Installer& installer, const InstallSettings& settings);

// Whether `file` is to be placed: it has a name, and the name is a plain file
// name (others are logged).
bool IsPlaceableScriptFile(Installer& installer, const NamedBlock& file);

// Writes `file` into the work folder and lists it in ftpCreatedFiles as
// temporary, so that the tidy step treats both targets alike. A file
// without a name is not placed; one whose name is not a plain file name is
// skipped and logged. False, with `failure` set, when it cannot be written.
bool PlaceLocalWorkFile(Installer& installer, const InstallSettings& settings, const NamedBlock& file, int& failure);

// Places the first utility file. On failure `error` holds the text for the user.
bool UploadLocalTestFile(Installer& installer, const InstallSettings& settings, std::string& error);

// Places the second utility file and the setup key beside the first. On
// failure `error` holds the text for the user and `logText` the log's.
bool WriteLocalScriptFiles(Installer& installer, const InstallSettings& settings, std::string& error,
                           std::string& logText);

// Deletes the listed files (the temporary ones unless `all`), then the
// created folders from the last to the first (the work folders unless
// `all`). False when any deletion failed; the walk goes on regardless.
bool DeleteLocalCreatedFiles(Installer& installer, const InstallSettings& settings, bool all);
