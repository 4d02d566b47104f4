/*
 * Builds the translated text shown when the host has no Loader build for the server, or when the
 * builds it sent failed their test.
 */
#include "server/LoaderCompatibility.h"

#include "engine/ServerCaps.h"
#include "engine/Translate.h"

std::string LoaderCompatibilityMessage(const ServerCaps& caps, int attempt) {
    if (attempt == 0)
        return WithValue(Tr("Unable to locate Loaders compatible with the \n%s server configuration.\n"), caps.osName);
    std::string text =
        WithValue(Tr("The Loaders transferred are not compatible with the current\n%s server configuration.\n"),
                  caps.osName);
    // A dot-led folder of three or more characters, such as "./ext", adds the php.ini remark; "."
    // or ".." alone does not.
    if (caps.extensionDir.size() >= 3 && caps.extensionDir.starts_with('.'))
        text += "\n" + WithValue(Tr("The PHP extension folder '%s'\nmay be incompatible with the encoded file's "
                                    "headers,\nbut Loaders might work with an edited php.ini file.\n"),
                                 caps.extensionDir);
    return text;
}
