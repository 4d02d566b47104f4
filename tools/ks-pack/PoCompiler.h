#pragma once

#include <string>

// Compiles a gettext .po file to .mo bytes with msgfmt; false with msgfmt's
// complaint in `error` when it does not compile.
bool CompilePo(const std::string& poPath, std::string& mo, std::string& error);
