// Whether the package's configuration files have been configured: a file
// whose contents still have the digest of the file as shipped has not.
#pragma once

class archive;

// True when the contents of every configuration file (as last read from or
// written to the target) differ from the file as shipped, judged by the MD5
// digest the package records for it. True for a package without any.
bool AllConfigFilesConfigured(const archive& catalogue);
