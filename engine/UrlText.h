// Escaping of texts that go into web addresses.
#pragma once

#include <string>

// Percent-escapes every byte except ASCII letters, digits and "-._~", with
// upper-case hex digits (the escaping the transfer library applies).
std::string UrlEscape(const std::string& text);

// Form-value encoding for values placed into addresses: digits, ASCII
// letters and : / . ? = _ - $ ( ) { } ~ & pass unchanged, a space becomes
// "+", any other byte "%" and its value in upper-case hex without padding
// (so bytes below 16 give one digit).
std::string FormValueEncode(const std::string& text);
