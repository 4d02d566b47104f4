// Putting the Loaders on the target once the assessment found that PHP can
// load them at run time: the Loader folder, a download host that answers,
// up to ten transfers each followed by a test of the encoded script, and the
// folder's permission when the installer tidies up.
#pragma once

#include <string>

class CCurlClient;
class Installer;
class InstallerWorkerThread;
struct InstallSettings;
struct LoaderJob;

// True when the installation may go on; otherwise the user has been told.
bool InstallLoaders(Installer& installer, InstallerWorkerThread& worker);

// Whether the host's controller script answers its test.
bool TestLoaderController(LoaderJob& job, const std::string& host);

// Transfers the Loaders from `host` by one route, up to ten times until the
// encoded test script answers with a version.
bool TransferLoaders(LoaderJob& job, const std::string& host);

// Whether the encoded test script answers with a version. A request that
// fails asks the user to retry; Cancel sets `reported`.
bool TestLoaders(LoaderJob& job, bool& reported);

// Closes the Loader folder to writing by others once the installation is
// done (remote installations where "SITE chmod" works). Always true.
bool SetLoaderFolderPermission(Installer& installer, const InstallSettings& settings, CCurlClient& client);
