// Owners for the libcurl objects the client creates, so that every path out
// of an operation frees them.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct CommandListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CommandList = std::unique_ptr<curl_slist, CommandListDeleter>;

// Appends `lines` to `list` (a list for the library's list options); false
// when the library could not make it longer.
inline bool AppendLines(CommandList& list, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer)
            return false;
        list.release();  // the same list, one line longer
        list.reset(longer);
    }
    return true;
}

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using MimeForm = std::unique_ptr<curl_mime, MimeDeleter>;
