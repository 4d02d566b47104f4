/*
 * Turns name and contents pairs into a libcurl multipart form that becomes the POST body of a
 * handle. AddField copies each field into fields_, and AttachTo builds one part per field in the
 * order they were added, stopping at the first library error.
 */
#include "transport/CurlForm.h"

void CCurlForm::AddField(const std::string& name, const char* data, std::size_t length) {
    fields_.push_back({name, std::string(data, length)});
}

CURLcode CCurlForm::AttachTo(CURL* handle, MimeForm& mime) const {
    // reset frees any form that mime already held, so calling AttachTo again replaces the earlier
    // form instead of leaking it.
    mime.reset(curl_mime_init(handle));
    if (!mime) {
        return CURLE_OUT_OF_MEMORY;
    }
    for (const Field& field : fields_) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        if (!part) {
            return CURLE_OUT_OF_MEMORY;
        }
        if (const CURLcode result = curl_mime_name(part, field.name.c_str()); result != CURLE_OK) {
            return result;
        }
        if (const CURLcode result = curl_mime_data(part, field.contents.data(), field.contents.size());
            result != CURLE_OK) {
            return result;
        }
    }
    // After an early error return, mime still owns the partly built form, and it is freed with the
    // caller's MimeForm.
    return curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
}
