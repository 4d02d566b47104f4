// The system's text for an error number, safe to call from any thread.
#pragma once

#include <string>
#include <system_error>

inline std::string SystemErrorText(int error) { return std::generic_category().message(error); }
