// A plain HTTP GET for tests that send request headers of their own (such as
// the setup key): the status and the body, whatever the status.
#pragma once

#include "transport/CurlHandles.h"

#include <curl/curl.h>

#include <string>
#include <vector>

struct HttpReply {
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
};

inline HttpReply HttpGet(const std::string& url, const std::vector<std::string>& headers = {}) {
    HttpReply reply;
    EasyHandle handle(curl_easy_init());
    CommandList headerList;
    if (!handle || !AppendLines(headerList, headers)) {
        return reply;
    }
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    });
    reply.result = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}
