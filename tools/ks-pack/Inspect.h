#pragma once

#include <ostream>
#include <string>

// Prints the trailer, the three sections and the whole package description
// of an installation file; false with `error` set when it is not one.
bool InspectInstallFile(const std::string& path, std::ostream& out, std::string& error);
