// Taking off the FTP server what an installation put there.
#pragma once

#include "engine/InstallSettings.h"

#include <string>

class CCurlClient;
class Installer;
class InstallerWorkerThread;
class ProgressSink;

// Deletes the files and folders the uploads recorded, contents before their
// folders, each relative to the FTP folder of the settings it was created
// under. Reports every item to `progress`. `stopped` tells whether the user
// stopped it; deletions that fail are passed over.
bool RemoveInstalledFiles(Installer& installer, InstallerWorkerThread& worker, ProgressSink& progress, bool& stopped);

// Deletes the placed files (the temporary ones unless `all`), then the
// created folders from the last to the first (the work folders unless
// `all`), over `client`, which must be open. False when any deletion
// failed; the walk goes on regardless.
bool DeleteRemoteCreatedFiles(Installer& installer, CCurlClient& client, const InstallSettings& settings, bool all);

// Deletes the folder `relative` (below the FTP folder of the settings) with
// everything in it, a few levels deep at most, over `client`, which must be
// open. True when there is no such folder; false when it is still there.
bool DeleteRemoteFolderTree(Installer& installer, CCurlClient& client, const InstallSettings& settings,
                            const std::string& relative);
