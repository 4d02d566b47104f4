#include "engine/ConfigFileState.h"

#include "package/FileDigest.h"
#include "package/PackageCatalogue.h"

bool AllConfigFilesConfigured(const archive& catalogue) {
    for (std::size_t i = 0; i < catalogue.configFiles.size(); ++i) {
        const std::string shipped = i < catalogue.configFileDigests.size() ? catalogue.configFileDigests[i] : "";
        if (Md5Hex(catalogue.configFiles[i].contents) == shipped)
            return false;
    }
    return true;
}
