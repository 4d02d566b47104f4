// The folder browser's rules for the name of a new folder and for the web
// root it selects first.
#include "transport/FtpBrowserNames.h"

#include <gtest/gtest.h>

namespace {

// Spaces, tabs and line ends around the name are trimmed; any slash left, leading, inside or
// trailing, makes NewFolderName return nullopt.
TEST(FtpBrowserNamesTest, NewFolderNameIsTrimmedAndOneFolderOnly) {
    const struct {
        std::string entered;
        std::optional<std::string> name;
    } cases[] = {
        {"site", "site"},
        {"  New Site  ", "New Site"},
        {"\tcache\r\n", "cache"},
        {"a/b", std::nullopt},
        {" /site", std::nullopt},
        {"site/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewFolderName(c.entered), c.name) << '"' << c.entered << '"';
}

// WebRootChild returns the index of the child to select, matching whole names regardless of case
// and preferring by name, not position: public_html at index 2 beats www at 1.
TEST(FtpBrowserNamesTest, WebRootIsTheFirstKnownNameInOrderOfPreference) {
    const struct {
        const char* what;
        std::vector<std::string> children;
        std::optional<std::size_t> selected;
    } cases[] = {
        {"preference beats the tree's order", {"logs", "www", "public_html"}, 2},
        {"capitals match", {"cgi-bin", "HTDOCS"}, 1},
        {"mixed case", {"Web"}, 0},
        {"last of the known names", {"tmp", "html_root"}, 1},
        {"only whole names", {"my_htdocs", "www2", "public"}, std::nullopt},
        {"no children", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebRootChild(c.children), c.selected) << c.what;
}

}  // namespace
