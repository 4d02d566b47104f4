/*
 * Compares each configuration file's current contents with the MD5 digest recorded for it as
 * shipped.
 */
#include "engine/ConfigFileState.h"

#include "package/FileDigest.h"
#include "package/PackageCatalogue.h"

bool ConfigFileConfigured(const archive& catalogue, std::size_t index) {
    // A file without a recorded digest is compared with an empty string, which the hex digest does
    // not equal, so it counts as configured.
    const std::string shipped = index < catalogue.configFileDigests.size() ? catalogue.configFileDigests[index] : "";
    return Md5Hex(catalogue.configFiles[index].contents) != shipped;
}

bool AllConfigFilesConfigured(const archive& catalogue) {
    for (std::size_t i = 0; i < catalogue.configFiles.size(); ++i)
        if (!ConfigFileConfigured(catalogue, i))
            return false;
    return true;
}
