/*
 * Checks that FormatLogHeader writes a fixed list of tab-aligned "label:value" lines from a
 * LogHeader, followed by two empty lines. Each boolean field is printed as yes or no on its own
 * line.
 */
#include "engine/LogHeader.h"

#include <gtest/gtest.h>

namespace {

// Every flag is left false here, so the base text contains no "yes" at all.
LogHeader SampleHeader() {
    LogHeader h;
    h.packageName = "Shop";
    h.packagerVersion = "4.1";
    h.programVersion = "2.0.7";
    h.stubMajorVersion = "3";
    h.stubMinorVersion = "12";
    h.productVersion = "1.5.2";
    h.packageFolderName = "shop";
    h.itemCount = 42;
    h.byteCount = 5'000'000'000;  // beyond 32 bits
    h.packageId = 70123;
    return h;
}

TEST(LogHeaderTest, WritesThirteenLinesAndTwoEmptyOnes) {
    // The stub version joins major and minor with a dot (3 and 12 give 3.12), and the byte count
    // of five billion prints in full. The driver line carries the SSL note although no field sets
    // it.
    EXPECT_EQ(FormatLogHeader(SampleHeader()),
              "Package name:\t\tShop\n"
              "Kitsmithy version:\t4.1\n"
              "Driver version:\t\t2.0.7 (SSL support enabled)\n"
              "Stub version:\t\t3.12\n"
              "Product version:\t1.5.2\n"
              "Arch pack folder name:\tshop\n"
              "Package info:\t\t42 items, 5000000000 bytes\n"
              "Encoded files:\t\tno\n"
              "All binary:\t\tno\n"
              "Upload as archive:\tno\n"
              "Enable perms warning:\tno\n"
              "Use server perms:\tno\n"
              "ID:\t\t\t70123\n"
              "\n\n");
}

TEST(LogHeaderTest, EachFlagShowsOnItsOwnLine) {
    struct Case {
        // A pointer to a bool member lets each case turn on exactly one flag in a fresh copy of
        // the sample.
        bool LogHeader::*flag;
        const char* line;
    };
    const Case cases[] = {
        {&LogHeader::hasEncodedFiles, "Encoded files:\t\tyes\n"},
        {&LogHeader::allBinary, "All binary:\t\tyes\n"},
        {&LogHeader::uploadAsArchive, "Upload as archive:\tyes\n"},
        {&LogHeader::permsWarning, "Enable perms warning:\tyes\n"},
        {&LogHeader::useServerPerms, "Use server perms:\tyes\n"},
    };
    for (const Case& c : cases) {
        LogHeader h = SampleHeader();
        h.*c.flag = true;
        const std::string text = FormatLogHeader(h);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.line;
        // find and rfind return the same position only when "yes" occurs exactly once.
        EXPECT_EQ(text.find("yes"), text.rfind("yes")) << c.line;  // no other flag turned on
    }
}

}  // namespace
