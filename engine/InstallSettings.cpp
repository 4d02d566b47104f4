/*
 * Joins host, port, web address and local folder with tabs for the log.
 */
#include "engine/InstallSettings.h"

std::string LogContext(const InstallSettings& s) {
    return s.ftpHost + "\t" + std::to_string(s.ftpPort) + "\t" + s.httpUrl + "\t" + s.localDir;
}
