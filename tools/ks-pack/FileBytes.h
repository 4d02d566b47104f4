#pragma once

#include <string>

// Reads a whole file; false with an error text when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out, std::string& error);
