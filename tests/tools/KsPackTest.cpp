/*
 * Tests the ks-pack packager. An installation file is built from a manifest, either through the
 * PackInstallFile library call or by running the ks-pack program. It is read back through the
 * section trailer, the description unpacker and the data tree, and its archive and texts sections
 * are cut out and handed to tar, gzip and unzip. Checks cover description values, archive
 * listings, the custom-permission marker in tar headers, long names in both archive formats, where
 * server scripts come from, rejected manifests and the --inspect output.
 */
#include "package/CatalogueKeys.h"
#include "package/DataTree.h"
#include "package/DescriptionUnpacker.h"
#include "package/LocaleFileFinder.h"
#include "package/PackageCatalogue.h"
#include "package/SectionTrailer.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/InstallFileWriter.h"
#include "tools/ks-pack/TarWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Build output folder holding the launcher, the ks-pack program and the default server-scripts
// folder.
const std::string kBin = std::string(KS_BINARY_DIR) + "/bin/";
const std::string kSample = std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json";

// Copies one section of an installation file into a file of its own.
std::string SectionFile(const TempDir& dir, const std::string& installFile, int64_t offset, int64_t size,
                        const std::string& name) {
    // Reads the whole installation file into memory and slices out [offset, offset + size) before
    // writing it under the given name.
    return dir.Write(name, ReadFile(installFile).substr(static_cast<size_t>(offset), static_cast<size_t>(size)));
}

class KsPackTest : public ::testing::Test {
protected:
    // Packs through the library with the manifest, the output path and the launcher. A failure is
    // only an EXPECT, so the path is returned even when no file was written.
    std::string Pack(const std::string& manifest) {
        const std::string out = dir / "setup.bin";
        std::string error;
        EXPECT_TRUE(PackInstallFile({manifest, out, kBin + "ks-launch", ""}, error)) << error;
        return out;
    }
    // The manifest goes into pkg/, and the tests write their app folders, scripts and .po files
    // under pkg/ for its relative paths.
    std::string WriteManifest(const std::string& json) { return dir.Write("pkg/manifest.json", json); }

    TempDir dir;
};

TEST_F(KsPackTest, SampleReadsBackThroughTheLibraryAndGnuTar) {
    const std::string file = Pack(kSample);
    SectionTrailer trailer(file);
    ASSERT_TRUE(trailer.Read());
    // The description section starts right after the launcher, so its offset equals the launcher's
    // file size.
    EXPECT_EQ(trailer.descriptionOffset(), static_cast<int32_t>(fs::file_size(kBin + "ks-launch")));
    EXPECT_EQ(trailer.Kind(), ArchiveKind::TarGz);

    std::string descriptionPath;
    ASSERT_EQ(UnpackDescription(trailer, dir.path().string(), descriptionPath), DescriptionUnpack::Unpacked);
    DataTree tree;
    ASSERT_TRUE(tree.Open(descriptionPath));
    EXPECT_EQ(ValueText(tree.Value(key::kPackageName)), "Demo Shop");
    EXPECT_EQ(ValueText(tree.Value(key::kPackageFolderName)), "shop");
    EXPECT_EQ(ValueInt(tree.Value(key::kPackageId)), 1001);
    EXPECT_EQ(ValueInt(tree.Value(key::kNotesViewable)), 1);
    // In the first language entry, child value 2 holds the language code and child value 1 the
    // compiled .mo blob.
    EXPECT_EQ(ValueText(tree.Item(key::kLanguages).Child(0).ChildValue(2)), "de");
    const std::vector<char> mo = tree.ReadBlob(ValueBlob(tree.Item(key::kLanguages).Child(0).ChildValue(1)));
    ASSERT_GT(mo.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(mo[0]), 0xDE);  // .mo magic 0x950412de, little-endian
    EXPECT_EQ(tree.Item(key::kPermissionWarningFirst).ChildCount(), 2);
    EXPECT_EQ(ValueText(tree.Item(key::kConfigFiles).ChildValue(0)), "config.php");
    // md5sum prints the 32 hex digits first, so the first 32 characters are the digest that must
    // match the stored one.
    const std::string digest = RunCommand("md5sum " + std::string(KS_SOURCE_DIR) + "/samples/shop/app/config.php")
                                   .output.substr(0, 32);
    EXPECT_EQ(ValueText(tree.Item(key::kConfigFileDigests).ChildValue(0)), digest);
    const std::vector<char> side = tree.ReadBlob(ValueBlob(tree.Item(key::kCustomImages).Child(1).ChildValue(1)));
    ASSERT_GT(side.size(), 8u);
    // Bytes 1 to 3 of a PNG signature read "PNG".
    EXPECT_EQ(std::string(side.data() + 1, 3), "PNG");

    const std::string archive =
        SectionFile(dir, file, trailer.archiveOffset(), trailer.archiveSize(), "archive.tar.gz");
    const RunResult listing = RunCommand("tar -tvzf " + archive);
    ASSERT_EQ(listing.status, 0);
    // The custom mode of data/ shows as rwx for everyone, owned by root.
    EXPECT_NE(listing.output.find("drwxrwxrwx root/root         0"), std::string::npos);  // custom data/ mode
    EXPECT_NE(listing.output.find(" shop/data/.htaccess"), std::string::npos);
    // The item count must equal the number of tar entries and the byte count the total size of all
    // extracted content.
    EXPECT_EQ(ValueInt(tree.Value(key::kItemCount)), std::stoi(RunCommand("tar -tzf " + archive + " | wc -l").output));
    EXPECT_EQ(ValueInt(tree.Value(key::kByteCount)), std::stoi(RunCommand("tar -xzOf " + archive + " | wc -c").output));

    const std::string texts = SectionFile(dir, file, trailer.textsOffset(), trailer.textsSize(), "texts.tar.gz");
    const RunResult textList = RunCommand("tar -tzf " + texts);
    // The texts archive lists "./" and then "./de/" first.
    EXPECT_EQ(textList.output.substr(0, 8), "./\n./de/");
}

// Walks the raw tar headers: each is a 512-byte block with the name at its start and the size as
// 11 octal digits at offset 124. The data is then rounded up to whole blocks, so a 13-byte file
// moves the walk 512 + 512 = 1024 bytes on. The walk stops at a block that starts with NUL. The
// marker byte must be 'T' for entries with custom permissions and NUL otherwise.
TEST_F(KsPackTest, CustomPermissionMarkerSitsInTheTarHeaderPadding) {
    const std::string file = Pack(kSample);
    SectionTrailer trailer(file);
    ASSERT_TRUE(trailer.Read());
    const std::string archive =
        SectionFile(dir, file, trailer.archiveOffset(), trailer.archiveSize(), "archive.tar.gz");
    const std::string tar = RunCommand("gzip -dc " + archive).output;
    std::map<std::string, char> markers;
    for (size_t at = 0; at + 512 <= tar.size() && tar[at] != '\0'; ) {
        const std::string name(tar.c_str() + at);
        markers[name] = tar[at + kTarCustomPermissionOffset];
        const uint64_t size = std::stoull(tar.substr(at + 124, 11), nullptr, 8);
        at += 512 + (size + 511) / 512 * 512;
    }
    EXPECT_EQ(markers["shop/config.php"], 'T');
    EXPECT_EQ(markers["shop/data/"], 'T');
    EXPECT_EQ(markers["shop/index.php"], '\0');
}

TEST_F(KsPackTest, LongNamesAndZipReadBackWithRealTools) {
    // deep is 226 characters and huge 275, both over the 100-byte ustar name field; huge's last
    // part alone is 154 characters, so even a prefix split leaves it too long.
    const std::string deep = std::string(60, 'a') + "/" + std::string(70, 'b') + "/" + std::string(90, 'c') + ".php";
    const std::string huge = std::string(120, 'd') + "/" + std::string(150, 'e') + ".php";
    dir.Write("pkg/app/" + deep, "deep");
    dir.Write("pkg/app/" + huge, "huge");
    dir.Write("pkg/app/x.php", "<?php echo 1;");
    for (const char* format : {"tar.gz", "zip"}) {
        SCOPED_TRACE(format);
        // Same manifest for both formats; only archiveFormat changes, and x.php gets the custom
        // mode 600.
        const std::string file = Pack(WriteManifest(std::string(R"({"app": "app", "packageFolderName": "p",
            "customPermissions": {"x.php": "600"}, "archiveFormat": ")") + format + "\"}"));
        SectionTrailer trailer(file);
        ASSERT_TRUE(trailer.Read());
        const std::string archive =
            SectionFile(dir, file, trailer.archiveOffset(), trailer.archiveSize(), std::string("a.") + format);
        const std::string out = (dir.path() / format).string();
        fs::create_directories(out);
        const std::string unpack = std::string(format) == "zip" ? "unzip -q " + archive + " -d " + out
                                                                 : "tar -xzf " + archive + " -C " + out;
        ASSERT_EQ(RunCommand(unpack).status, 0);
        EXPECT_EQ(ReadFile(out + "/p/" + deep), "deep");
        EXPECT_EQ(ReadFile(out + "/p/" + huge), "huge");
        // Mode 600 must come back as owner read and write only, after either tool unpacks it.
        EXPECT_EQ(fs::status(out + "/p/x.php").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// SetupScript given as a bare path takes its name from that file; UtilityFile1 given only a name
// takes its content from the defaults; UtilityFile2, left out, gets both from the defaults;
// LoaderTestScript gives both. The library call is handed the defaults folder, while the program
// is run without naming it.
TEST_F(KsPackTest, ServerScriptsComeFromTheManifestOrFromTheFolderBesideThePackager) {
    const std::string defaults = kBin + "server-scripts/";
    dir.Write("pkg/app/index.php", "<?php");
    dir.Write("pkg/own/setup.php", "own setup");
    dir.Write("pkg/own/test.php", "own test");
    const std::string manifest = WriteManifest(R"({"app": "app",
        "SetupScript": "own/setup.php",
        "UtilityFile1": {"name": "ping.php"},
        "LoaderTestScript": {"name": "loader-check.php", "file": "own/test.php"}})");
    const std::string fromLibrary = dir / "library.bin";
    std::string error;
    ASSERT_TRUE(PackInstallFile({manifest, fromLibrary, kBin + "ks-launch", "", defaults}, error)) << error;
    const std::string fromProgram = dir / "program.bin";
    ASSERT_EQ(RunCommand(kBin + "ks-pack " + manifest + " -o " + fromProgram).status, 0);

    const struct {
        NamedBlock archive::*script;
        const char* name;
        std::string content;
    } expected[] = {
        {&archive::UtilityFile1, "ping.php", ReadFile(defaults + "ks-ping.php")},
        {&archive::UtilityFile2, "ks-util.php", ReadFile(defaults + "ks-util.php")},
        {&archive::SetupScript, "setup.php", "own setup"},
        {&archive::LoaderTestScript, "loader-check.php", "own test"},
    };
    // The defaults copy in the build folder must match the one in the source tree, so both packing
    // routes read the same content.
    EXPECT_EQ(ReadFile(defaults + "ks-util.php"), ReadFile(std::string(KS_SOURCE_DIR) + "/server-scripts/ks-util.php"));
    for (const std::string& file : {fromLibrary, fromProgram}) {
        SectionTrailer trailer(file);
        ASSERT_TRUE(trailer.Read());
        archive catalogue;
        LocaleFileFinder finder;
        ASSERT_EQ(UnpackDescription(trailer, dir.path().string(), catalogue.descriptionFile), DescriptionUnpack::Unpacked);
        ASSERT_TRUE(catalogue.Load(dir / "program/", finder, false));
        for (const auto& e : expected) {
            SCOPED_TRACE(file + " " + e.name);
            // The pointer to member picks which named block of the loaded catalogue this row
            // checks.
            EXPECT_EQ((catalogue.*e.script).name, e.name);
            EXPECT_EQ((catalogue.*e.script).content, e.content);
        }
    }
}

struct BadInput {
    const char* what;
    const char* manifest;
    const char* complaint;
};

// Every rejected manifest must make ks-pack exit with 1, print the complaint, and leave neither
// the output file nor its ".partial" file behind.
TEST_F(KsPackTest, BadInputFailsClearlyAndLeavesNoFile) {
    dir.Write("pkg/app/index.php", "<?php");
    // bad.po defines msgid "a" twice, which the .po compile rejects.
    dir.Write("pkg/bad.po", "msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n");
    const BadInput cases[] = {
        {"missing app folder", R"({"app": "nowhere"})", "does not exist"},
        {"unknown member", R"({"app": "app", "colour": "red"})", "unknown member \"colour\""},
        {"unreadable named block", R"({"app": "app", "SetupScript": "absent.php"})", "cannot read"},
        {"script name with a folder", R"({"app": "app", "SetupScript": {"name": "../setup.php"}})",
         "SetupScript: name \"../setup.php\" is not a plain file name"},
        {"po that does not compile", R"({"app": "app", "languages": {"de": "bad.po"}})", "duplicate message definition"},
        {"unknown archive format", R"({"app": "app", "archiveFormat": "rar"})", "archiveFormat"},
        {"custom mode for nothing", R"({"app": "app", "customPermissions": {"gone.php": "644"}})", "gone.php"},
        {"not json", R"({"app": )", "manifest.json"},
        {"package folder above the chosen one", R"({"app": "app", "packageFolderName": "../up"})",
         "packageFolderName \"../up\" is not a valid folder name"},
        {"package folder of two levels", R"({"app": "app", "packageFolderName": "a/b"})", "packageFolderName"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string manifest = WriteManifest(c.manifest);
        const std::string out = dir / "out.bin";
        const RunResult r = RunCommand(kBin + "ks-pack " + manifest + " -o " + out + " 2>&1");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.complaint), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out + ".partial"));
    }
}

TEST_F(KsPackTest, InspectPrintsTrailerSectionsAndTree) {
    const std::string file = Pack(kSample);
    const RunResult r = RunCommand(kBin + "ks-pack --inspect " + file);
    ASSERT_EQ(r.status, 0);
    for (const char* expected : {"archive:     offset", "tar.gz", "1000: text \"Demo Shop\"", "2: text \"de\"",
                                 "stored at"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected;
    // Inspecting a file that is not an installation file, here the manifest, exits with 1.
    EXPECT_EQ(RunCommand(kBin + "ks-pack --inspect " + kSample + " 2>&1").status, 1);
}

}  // namespace
