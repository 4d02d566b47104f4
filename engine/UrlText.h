// Escaping of texts that go into web addresses.
#pragma once

#include <string>
#include <string_view>

// Percent-escapes every byte except ASCII letters, digits and "-._~", with
// upper-case hex digits (the escaping the transfer library applies).
std::string UrlEscape(const std::string& text);

// Every byte that is not an ASCII letter or digit becomes "%" and two
// upper-case hexadecimal digits, so user names and passwords with "@", ":"
// or "/" survive inside a URL.
std::string EscapeURLPart(std::string_view text);

// Only spaces become "%20"; every other byte stays.
std::string EscapeSpaces(std::string_view text);

// A web address as the web server page keeps it: "http://" in front unless
// it starts with "http://" or "https://", and a trailing "/". Empty stays
// empty.
std::string WebFolderAddress(const std::string& entry);

// Form-value encoding for values placed into addresses: digits, ASCII
// letters and : / . ? = _ - $ ( ) { } ~ & pass unchanged, a space becomes
// "+", any other byte "%" and its value in upper-case hex without padding
// (so bytes below 16 give one digit).
std::string FormValueEncode(const std::string& text);
