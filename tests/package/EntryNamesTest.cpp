// The package folder name rule: what the user, the package or the saved
// settings may name as the folder that receives the application.
#include "package/EntryNames.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageFolderNameTest, OneFolderOrNothing) {
    const struct {
        std::string given;
        std::optional<std::string> used;
    } cases[] = {
        {"shop", "shop"},
        {"", ""},
        {"my shop", "my shop"},
        {"  shop\t", "shop"},              // trimmed
        {"/shop/", "shop"},                // one leading and one trailing separator go
        {"\\shop\\", "shop"},
        {"/", ""},
        {"shop..old", "shop..old"},
        {"..", std::nullopt},
        {".", std::nullopt},
        {" .. ", std::nullopt},
        {"/../", std::nullopt},
        {"../../../some/where", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"//shop", std::nullopt},          // only one separator is taken off
        {"shop//", std::nullopt},
        {"sh\nop", std::nullopt},           // a line end would reach FTP commands
        {std::string("sh\0op", 5), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidPackageFolderName(c.given), c.used) << "\"" << c.given << "\"";
}

}  // namespace
