// Whether the package's configuration files have been configured: a file
// whose contents still have the digest of the file as shipped has not.
#pragma once

#include <cstddef>

class archive;

// True when the contents of configuration file `index` (as last read from or
// written to the target) differ from the file as shipped, judged by the MD5
// digest the package records for it.
bool ConfigFileConfigured(const archive& catalogue, std::size_t index);

// True when every configuration file is configured; true for a package
// without any.
bool AllConfigFilesConfigured(const archive& catalogue);
