// Every user-visible text passes through Tr() sentence by sentence. The
// application installs its message-catalogue lookup at start-up; without one
// (tests, tools) texts stay as written.
#pragma once

#include <functional>
#include <string>

using Translator = std::function<std::string(const char* text)>;

// Installed once, before any worker thread starts.
void SetTranslator(Translator translator);
std::string Tr(const char* text);

// `format` with its first "%s" or "%i" replaced by `value`. Translate the
// format first, so that a translation keeps the placeholder.
std::string WithValue(std::string format, const std::string& value);
