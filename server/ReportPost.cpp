/*
 * Reads the whole run log and the contact fields into one multipart form, posts it through a fresh
 * curl client, and counts the report as sent only on a clean transfer whose body is exactly "OK",
 * so "OK\n" fails.
 */
#include "server/ReportPost.h"

#include "engine/Installer.h"
#include "transport/CurlClient.h"
#include "transport/CurlForm.h"

#include <string_view>
#include <utility>

bool PostReport(Installer& installer, const std::string& url, const std::string& text,
                const ContactDetails& contact) {
    std::string log;
    installer.log.ReadAll(log);  // a log that cannot be read is sent empty
    const std::pair<const char*, std::string_view> fields[] = {
        {"name", contact.name},
        {"email", contact.email},
        {"tel", contact.telephone},
        {"msg", text},
        {"log", log},
        {"package-name", installer.catalogue.packageName},
        {"manufacturer", "not set"},
        {"manufacturer-email", installer.catalogue.manufacturerEmail},
    };
    CCurlForm form;
    // Each value is passed with its explicit length, so none relies on a terminating zero.
    for (const auto& [name, value] : fields)
        form.AddField(name, value.data(), value.size());
    CCurlClient client;
    std::string reply;
    return client.PostForm(url, form, reply) == CURLE_OK && reply == "OK";
}
