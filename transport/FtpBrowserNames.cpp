/*
 * Applies the folder browser's naming rules: it vets a typed new-folder name and picks which child
 * of the root folder to select first. Neither function keeps state.
 */
#include "transport/FtpBrowserNames.h"

#include "package/EntryNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

std::optional<std::string> NewFolderName(const std::string& entered) {
    std::string name = Trimmed(entered);
    // Any slash rejects the name, wherever it is: "a/b" gives nothing, while " a " gives "a".
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    return name;
}

std::optional<std::size_t> WebRootChild(const std::vector<std::string>& childLabels) {
    // In order of preference.
    static constexpr std::array<std::string_view, 10> kWebRootNames = {
        "htdocs", "public_html", "wwwroot", "www", "html", "web", "web_root", "webroot", "htmlroot", "html_root"};
    // Each label is lowercased once, in place in a copy, so positions in `lowered` stay the
    // indices of `childLabels`.
    std::vector<std::string> lowered;
    for (const std::string& label : childLabels) {
        std::string lower = label;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        lowered.push_back(std::move(lower));
    }
    // The outer loop runs over the preferred names, not over the labels, so preference beats tree
    // order: with children "WWW" and "htdocs", index 1 ("htdocs") is returned.
    for (std::string_view name : kWebRootNames) {
        const auto match = std::find(lowered.begin(), lowered.end(), name);
        if (match != lowered.end())
            return static_cast<std::size_t>(match - lowered.begin());
    }
    return std::nullopt;
}
