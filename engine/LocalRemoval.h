// Removal of what local installations created: the items of kind 2 in the
// log's record.
#pragma once

#include "engine/InstallSettings.h"

#include <string>

class Installer;
class InstallerWorkerThread;
class ProgressSink;

// Walks the items from the last to the first while the worker is not asked
// to stop: folders are removed when empty, files deleted. Each deleted file
// is reported to `progress` with code 4 when one is given. False when any
// removal failed; the walk goes on regardless.
bool RemoveLocalFiles(Installer& installer, InstallerWorkerThread& worker, ProgressSink* progress);

// Deletes the folder `relative` (below the local folder of the settings)
// with everything in it. A link on the way is not followed. True when there
// is no such folder; false when it is still there.
bool DeleteLocalFolderTree(Installer& installer, const InstallSettings& settings, const std::string& relative);
