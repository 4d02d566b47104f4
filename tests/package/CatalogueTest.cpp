/*
 * Tests the package catalogue loader from start to finish. Each test builds a description with
 * DataTreeWriter, writes it into a temporary folder and calls Load with a program folder inside
 * that folder. It then checks the catalogue's fields and the files it wrote. Blocks are added to
 * the writer before Load and are referenced by BlobNode children. The tests cover defaults, text
 * and block decoding, message catalogues, plug-in folders, and the early stop when the plug-in
 * folder cannot be made.
 */
#include "package/CatalogueKeys.h"
#include "package/DataTreeWriter.h"
#include "package/PackageCatalogue.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds a node holding a one-byte integer, the shape used here for on/off keys such as
// kUploadAsArchive and the per-image use flag.
DataNode Flag(int32_t k, int8_t v) {
    DataNode n;
    n.key = k;
    n.value = DataValue::Integer(ValueKind::Byte, v);
    return n;
}

// Sets hasChildList as well as the children, so a blob node can carry children; the plug-in test
// uses this to attach a file name to each block.
DataNode WithChildren(DataNode n, std::vector<DataNode> children) {
    n.children = std::move(children);
    n.hasChildList = true;
    return n;
}

class CatalogueTest : public ::testing::Test {
protected:
    // Writes a description made of `nodes` and loads it.
    bool Load(const std::vector<DataNode>& nodes) {
        // descriptionFile is set before Load, so every call reads the tree just written from
        // `nodes`.
        catalogue.descriptionFile = dir.Write("description", writer.Finish(nodes));
        return catalogue.Load(ProgramFolder(), finder);
    }
    // The trailing slash matters because tests join names onto this by plain string concatenation,
    // as in ProgramFolder() + "Plugins".
    std::string ProgramFolder() const { return (dir.path() / "prog").string() + "/"; }

    TempDir dir;
    DataTreeWriter writer;
    archive catalogue;
    LocaleFileFinder finder;
};

// An empty description still loads successfully and creates an empty Plugins folder, while the
// report address keeps its built-in value.
TEST_F(CatalogueTest, NoKeysLeavesDefaults) {
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(catalogue.packageName, "");
    EXPECT_EQ(catalogue.packageId, 0);
    EXPECT_EQ(catalogue.PackageIdText(), "0");
    EXPECT_FALSE(catalogue.uploadAsArchive);
    EXPECT_TRUE(catalogue.languages.empty());
    EXPECT_TRUE(catalogue.permissionWarnings.empty());
    EXPECT_FALSE(catalogue.Image(1).use);
    EXPECT_TRUE(catalogue.Image(1).bytes.empty());
    // "/mailer.php" is eleven characters, so the substr compares exactly the tail of the address.
    EXPECT_EQ(catalogue.reportUrl.substr(catalogue.reportUrl.size() - 11), "/mailer.php");
    EXPECT_TRUE(fs::is_directory(ProgramFolder() + "Plugins"));
    EXPECT_TRUE(fs::is_empty(ProgramFolder() + "Plugins"));
}

// Covers text cut at zero bytes, blocks that keep zero bytes, paired lists of unequal length, and
// image entries whose children are checked by kind.
TEST_F(CatalogueTest, FieldsAndShapes) {
    const BlobRef licence = writer.AddBlock("Built-in licence", true);
    // The explicit length 12 keeps the embedded zero byte, so the comparison below can show that
    // blocks are read whole.
    const BlobRef script = writer.AddBlock(std::string("<?php\0binary", 12), true);
    const BlobRef side = writer.AddBlock("PNGDATA", false);
    ASSERT_TRUE(Load({
        TextNode(key::kPackageName, std::string("Shop\0junk", 9)),
        TextNode(key::kPackageFolderName, "shop"),
        IntNode(key::kPackageId, 4711),
        Flag(key::kUploadAsArchive, 1),
        TextNode(key::kLicenceFile, "licence.txt"),
        BlobNode(key::kLicenceBlob, licence),
        ListNode(key::kSetupScript, {BlobNode(1, script), TextNode(2, "setup.php")}),
        ListNode(key::kPermissionWarningFirst, {TextNode(0, "a/"), TextNode(1, "b.php"), TextNode(2, "c/")}),
        ListNode(key::kPermissionWarningSecond, {TextNode(0, "777"), TextNode(1, "666")}),
        ListNode(key::kConfigFiles, {TextNode(0, "config.php")}),
        ListNode(key::kConfigFileDigests, {TextNode(0, "abc"), TextNode(1, "def")}),
        ListNode(key::kCustomImages, {ListNode(1, {BlobNode(1, side), Flag(2, 0)}),
                                      ListNode(2, {TextNode(1, "not a blob"), Flag(2, 1)})}),
        TextNode(key::kDefaultLanguage, "en"),
    }));
    EXPECT_EQ(catalogue.packageName, "Shop");  // texts end at their first zero byte
    EXPECT_EQ(catalogue.PackageIdText(), "4711");
    EXPECT_TRUE(catalogue.uploadAsArchive);
    EXPECT_EQ(catalogue.licence.file, "licence.txt");
    EXPECT_EQ(catalogue.licence.text, "Built-in licence");
    EXPECT_EQ(catalogue.SetupScript.name, "setup.php");
    EXPECT_EQ(catalogue.SetupScript.content, std::string("<?php\0binary", 12));  // blocks keep all bytes
    ASSERT_EQ(catalogue.permissionWarnings.size(), 3u);
    // kPermissionWarningSecond has only two entries, so the third warning is paired with an empty
    // string.
    EXPECT_EQ(catalogue.permissionWarnings[2], std::make_pair(std::string("c/"), std::string()));
    ASSERT_EQ(catalogue.configFiles.size(), 1u);
    EXPECT_EQ(catalogue.configFileDigests.size(), 2u);  // each list keeps its own length
    // Image 1 has its bytes but its flag child is 0, so use stays false.
    EXPECT_FALSE(catalogue.Image(1).use);
    EXPECT_EQ(catalogue.Image(1).bytes, "PNGDATA");
    EXPECT_TRUE(catalogue.Image(2).bytes.empty());  // child 1 is not a blob: no entry
    EXPECT_FALSE(catalogue.Image(2).use);
    EXPECT_EQ(finder.defaultLanguage, "en");
}

// Of three catalogues, only "de" is kept: "fr" has an empty block and "../evil" is a code that
// would leave the locale folder.
TEST_F(CatalogueTest, MessageCataloguesSkipEmptyBlocksAndUnsafeCodes) {
    const BlobRef mo = writer.AddBlock("MO-BYTES", true);
    const BlobRef empty = writer.AddBlock("", false);
    ASSERT_TRUE(Load({ListNode(key::kLanguages,
                               {ListNode(0, {BlobNode(1, mo), TextNode(2, "de")}),
                                ListNode(1, {BlobNode(1, empty), TextNode(2, "fr")}),
                                ListNode(2, {BlobNode(1, mo), TextNode(2, "../evil")})})}));
    EXPECT_EQ(catalogue.languages, std::vector<std::string>{"de"});
    // Catalogues are written to locale/<code>/LC_MESSAGES/driver.mo under the program folder.
    EXPECT_EQ(ReadFile(ProgramFolder() + "locale/de/LC_MESSAGES/driver.mo"), "MO-BYTES");
    EXPECT_FALSE(fs::exists(ProgramFolder() + "locale/fr"));
    EXPECT_FALSE(fs::exists(dir.path() / "evil"));
    // The test expects exactly one load note from these three entries.
    EXPECT_EQ(catalogue.LoadNotes().size(), 1u);
}

TEST_F(CatalogueTest, PluginsAreWrittenAndOnlyLibrariesLoaded) {
    const std::string marker = dir / "marker";
    // The marker plug-in writes to the file named by KS_MARKER_FILE when it is loaded, so the
    // variable must be set before Load and is cleared afterwards.
    setenv("KS_MARKER_FILE", marker.c_str(), 1);
    const BlobRef library = writer.AddBlock(ReadFile(KS_MARKER_PLUGIN), true);
    const BlobRef text = writer.AddBlock("plain text", false);
    auto file = [](int32_t index, const BlobRef& ref, const std::string& name) {
        return WithChildren(BlobNode(index, ref), {TextNode(0, name)});
    };
    // Entry 0 holds a library and a text file in folder "first". Entry 1 names the folder "..",
    // and entry 2 uses the file name "../d.txt". Neither of the last two may write outside
    // Plugins.
    ASSERT_TRUE(Load({ListNode(key::kPlugins,
                               {ListNode(0, {TextNode(1, "first"),
                                             ListNode(2, {file(0, library, "a.DLL"), file(1, text, "b.txt")})}),
                                ListNode(1, {TextNode(1, ".."), ListNode(2, {file(0, text, "c.txt")})}),
                                ListNode(2, {TextNode(1, "third"), ListNode(2, {file(0, text, "../d.txt")})})})}));
    unsetenv("KS_MARKER_FILE");
    EXPECT_TRUE(fs::exists(ProgramFolder() + "Plugins/first/a.DLL"));
    EXPECT_EQ(ReadFile(ProgramFolder() + "Plugins/first/b.txt"), "plain text");
    // A single "loaded" line shows that a.DLL, with its upper-case extension, was loaded exactly
    // once and that the text file was never loaded.
    EXPECT_EQ(ReadFile(marker), "loaded\n");  // a.DLL loaded once, b.txt not at all
    EXPECT_FALSE(fs::exists(ProgramFolder() + "c.txt"));
    EXPECT_FALSE(fs::exists(ProgramFolder() + "Plugins/d.txt"));
    // The test expects two notes, matching the two rejected entries.
    EXPECT_EQ(catalogue.LoadNotes().size(), 2u);
}

TEST_F(CatalogueTest, PluginFolderThatCannotBeCreatedEndsTheLoad) {
    // A plain file at prog/Plugins stops the folder from being created.
    dir.Write("prog/Plugins", "a file where the folder belongs");
    EXPECT_FALSE(Load({TextNode(key::kPackageName, "Shop"), TextNode(key::kDefaultLanguage, "en")}));
    // Keys read before the plug-in step are kept even though Load fails.
    EXPECT_EQ(catalogue.packageName, "Shop");
    EXPECT_EQ(catalogue.defaultLanguage, "");  // loaded after the plug-ins
}

}  // namespace
