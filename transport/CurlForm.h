// The fields of a multipart form to post over HTTP (the error report form).
#pragma once

#include "transport/CurlHandles.h"

#include <cstddef>
#include <string>
#include <vector>

class CCurlForm {
public:
    // Adds one field. Name and contents are copied, so the caller's bytes need
    // not outlive this call.
    void AddField(const std::string& name, const char* data, std::size_t length);

    // Builds the library's multipart form from the fields into mime, which
    // must live until the post is done, and makes it the body of handle's post.
    CURLcode AttachTo(CURL* handle, MimeForm& mime) const;

private:
    struct Field {
        std::string name;
        std::string contents;
    };
    std::vector<Field> fields_;
};
