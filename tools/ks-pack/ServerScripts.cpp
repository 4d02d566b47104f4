/*
 * Lists the four default PHP server scripts with their catalogue keys and default file names, and
 * fills in a default source for each one a manifest leaves without a source.
 */
#include "tools/ks-pack/ServerScripts.h"

#include "package/CatalogueKeys.h"

#include <filesystem>

const std::vector<ServerScript>& ServerScripts() {
    static const std::vector<ServerScript> scripts = {
        {"UtilityFile1", key::kUtilityFile1, "ks-ping.php"},
        {"LoaderTestScript", key::kLoaderTestScript, "ks-loader-test.php"},
        {"SetupScript", key::kSetupScript, "ks-setup.php"},
        {"UtilityFile2", key::kUtilityFile2, "ks-util.php"},
    };
    return scripts;
}

void UseDefaultServerScripts(Manifest& manifest, const std::string& folder) {
    if (folder.empty())
        return;
    for (const ServerScript& script : ServerScripts()) {
        // operator[] adds a member for a script the manifest never mentioned, so every listed
        // script ends with a source; a source or name the manifest gives is kept.
        ScriptFileMember& file = manifest.scriptFiles[script.member];
        if (file.source.empty())
            file.source = (std::filesystem::absolute(folder) / script.defaultFile).string();
    }
}
