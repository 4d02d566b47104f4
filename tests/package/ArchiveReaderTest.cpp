// The package archive readers over archives that real tools write: GNU tar
// (gnu and ustar formats), Info-ZIP zip and the packager's own tar.gz and
// zip, each placed in the archive section of an installation-file-shaped
// file, so that it starts at a non-zero offset and other bytes follow it.
#include "package/ArchiveModeText.h"
#include "package/ArchiveReader.h"
#include "package/SectionTrailer.h"
#include "package/TarGzSectionReader.h"
#include "package/ZipSectionReader.h"
#include "tests/common/CraftedStreams.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/ArchiveEntries.h"
#include "tools/ks-pack/TarWriter.h"
#include "tools/ks-pack/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ the fixture

// One entry of the application folder and what the readers must report.
struct Item {
    // Full relative path as stored in the archive. Entries whose name ends in "/" are created as
    // directories in WriteApp and have empty data.
    std::string name;  // folders end in "/"
    std::string data;
    // Includes the set-id and sticky bits, so the tests can check that readers report them and
    // that ModeOctal drops them.
    unsigned mode = 0;     // set on disk before archiving
    std::string modeText;  // as the tar.gz reader reports it
    std::string modeOctal;
    // True for the two items PackerEntries gives custom permissions, app/tmp/ and app/conf.php.
    bool custom = false;   // the packager gets a custom permission for it
};

// "app/" plus 60, a slash, 50 and a slash makes 116 characters, already longer than a tar header's
// 100-byte name field.
const std::string kLongFolder = "app/" + std::string(60, 'd') + "/" + std::string(50, 'e') + "/";
// 210 characters: ustar needs its prefix field, GNU tar a long-name record.
const std::string kLongName = kLongFolder + std::string(90, 'f') + ".php";
// 4 + 120 + 1 = 125 characters. Adding 150 and ".php" gives kVeryLongName 279 characters.
const std::string kVeryLongFolder = "app/" + std::string(120, 'g') + "/";
// Beyond 256 characters; ustar cannot store it at all.
const std::string kVeryLongName = kVeryLongFolder + std::string(150, 'h') + ".php";

// Incompressible, with NULs: spans many tar blocks and fills half a gzip.
std::string BinaryData(size_t size) {
    // A fixed seed makes every call with the same size return the same bytes. The truncation test
    // relies on this to rebuild the expected prefix of data.bin.
    std::string s(size, '\0');
    unsigned x = 7;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        // Keeps bits 23 to 30 of the generator state, because the low bits of this generator
        // repeat with a short period.
        c = static_cast<char>(x >> 23);
    }
    return s;
}

struct FixtureOptions {
    bool symlink = false;    // GNU tar stores links as links; the packager refuses them
    bool beyond256 = false;  // ustar cannot store such names
};

// Writes the application folder `dir`/src/app and returns its entries.
std::vector<Item> WriteApp(const TempDir& dir, FixtureOptions options = {}) {
    // Parents come before children in this list, which the creation loop relies on. Entries that
    // are not directories have no set-id letters for directories and vice versa.
    std::vector<Item> items = {
        {"app/", "", 0755, "drwxr-xr-x", "755"},
        {"app/index.php", "<?php echo 'hello';\n", 0644, "-rw-r--r--", "644"},
        {"app/empty.txt", "", 0644, "-rw-r--r--", "644"},
        {"app/data.bin", BinaryData(70000), 0600, "-rw-------", "600"},
        {"app/bin/", "", 0755, "drwxr-xr-x", "755"},
        {"app/bin/tool", "#!/bin/sh\n", 04755, "-rwsr-xr-x", "755"},
        {"app/bin/group-tool", "#!/bin/sh\necho group\n", 02755, "-rwxr-sr-x", "755"},
        {"app/tmp/", "", 01777, "drwxrwxrwt", "777", true},
        {"app/conf.php", "<?php $db = 'x';\n", 0666, "-rw-rw-rw-", "666", true},
        {"app/" + std::string(60, 'd') + "/", "", 0755, "drwxr-xr-x", "755"},
        {kLongFolder, "", 0755, "drwxr-xr-x", "755"},
        {kLongName, "<?php // deep\n", 0644, "-rw-r--r--", "644"},
    };
    // Only GNU tar's own format and zip can hold names this long; the ustar source leaves them
    // out.
    if (options.beyond256) {
        items.push_back({kVeryLongFolder, "", 0755, "drwxr-xr-x", "755"});
        items.push_back({kVeryLongName, "<?php // deeper\n", 0644, "-rw-r--r--", "644"});
    }
    const fs::path src = dir.path() / "src";
    for (const Item& item : items) {
        // Directories are created with create_directories and files through the TempDir, each with
        // default permissions; the exact modes are set afterwards.
        if (item.name.back() == '/')
            fs::create_directories(src / item.name);
        else
            dir.Write("src/" + item.name, item.data);
    }
    for (const Item& item : items) {
        // Sets the exact mode, set-id and sticky bits included, and checks that it took, because
        // the mode texts expected later depend on those bits being on disk.
        fs::permissions(src / item.name, fs::perms(item.mode));
        EXPECT_EQ(static_cast<unsigned>(fs::status(src / item.name).permissions()), item.mode) << item.name;
    }
    // The link is added after the permission loop. fs::permissions follows symbolic links by
    // default, so the loop would otherwise change index.php through it.
    if (options.symlink) {
        fs::create_symlink("index.php", src / "app/link");
        // A link stored as a link has no data, so its expected size is 0, and readers that report
        // modes give "lrwxrwxrwx".
        items.push_back({"app/link", "", 0777, "lrwxrwxrwx", "777"});
    }
    return items;
}

// ------------------------------------------------------- archive builders

std::string Quote(const std::string& s) {
    // Shell single-quoting: each embedded quote closes the string, adds an escaped quote and
    // reopens it. For example, a'b becomes 'a'\''b'.
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string RunTool(const std::string& command, const std::string& output) {
    // Stderr is merged into the output so that a failing command shows its message in the
    // expectation.
    const RunResult r = RunCommand(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    // The output file is read even when the command failed; the failure is already recorded by the
    // EXPECT above.
    return ReadFile(output);
}

std::string GnuTarGz(const TempDir& dir, const std::string& format) {
    const std::string out = dir / "gnu.tar.gz";
    // --sort=name fixes the order of entries, and -C makes every name start with "app". With this
    // order app/bin/tool comes just before app/conf.php, which the damage test relies on.
    return RunTool("tar --format=" + format + " --sort=name -C " + Quote(dir / "src") + " -czf " + Quote(out) + " app",
               out);
}
std::string GnuFormat(const TempDir& dir) { return GnuTarGz(dir, "gnu"); }
std::string UstarFormat(const TempDir& dir) { return GnuTarGz(dir, "ustar"); }

std::string InfoZip(const TempDir& dir) {
    const std::string out = dir / "info.zip";
    // -X leaves out extra file attributes and -r recurses. The cd makes the stored names start
    // with "app/".
    return RunTool("cd " + Quote(dir / "src") + " && zip -q -r -X " + Quote(out) + " app", out);
}

std::vector<ArchiveEntry> PackerEntries(const TempDir& dir) {
    std::string error;
    // Gives the two items flagged custom in WriteApp their custom permissions, so the tar.gz
    // reader sees the marker on exactly those entries.
    const auto entries = CollectEntries(dir / "src/app", "app", {{"tmp/", "1777"}, {"conf.php", "666"}}, error);
    EXPECT_TRUE(entries) << error;
    // On failure the walk gets no entries; the test still fails through the EXPECT above, without
    // crashing.
    return entries.value_or(std::vector<ArchiveEntry>{});
}

std::string PackerTar(const TempDir& dir) {
    std::string tar, error;
    EXPECT_TRUE(WriteTar(PackerEntries(dir), tar, error)) << error;
    return tar;
}
// The same tar the marker test edits, only compressed, so both tests see one layout.
std::string PackerTarGz(const TempDir& dir) { return GzipCompress(PackerTar(dir)); }

std::string PackerZip(const TempDir& dir) {
    std::string zip, error;
    EXPECT_TRUE(WriteZip(PackerEntries(dir), zip, error)) << error;
    return zip;
}

// --------------------------------------------------- installation file

std::string I32(int64_t v) {
    // Little-endian, low 32 bits of v. For example, 4117 becomes the bytes 0x15 0x10 0x00 0x00.
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// Launcher, description, `archive` as section 2, texts, trailer.
SectionTrailer WriteInstallationFile(const TempDir& dir, const std::string& archive,
                                     const std::string& name = "setup.bin") {
    // 4099 bytes is not a multiple of the 512-byte tar block or of 4, so the readers cannot assume
    // that the archive is aligned.
    const std::string launcher(4099, 'L');
    const std::string description = "packed description";
    // o1 = 4099 is where the description starts. o2 = 4099 + 18 = 4117 is where the archive
    // starts, and o3 is where the texts begin, right after the archive.
    const int64_t o1 = static_cast<int64_t>(launcher.size());
    const int64_t o2 = o1 + static_cast<int64_t>(description.size());
    const int64_t o3 = o2 + static_cast<int64_t>(archive.size());
    SectionTrailer trailer(dir.Write(name, launcher + description + archive + "localised texts" + I32(0) + I32(o1) +
                                               I32(o2) + I32(o3)));
    // SectionTrailer reads the offsets back from the end of the file, which gives the archive's
    // offset and size for OpenArchive.
    EXPECT_TRUE(trailer.Read());
    return trailer;
}

bool OpenArchive(ArchiveReader& reader, const SectionTrailer& file) {
    return reader.Open(file.Path(), file.archiveOffset(), file.archiveSize());
}

std::unique_ptr<ArchiveReader> MakeReader(ArchiveKind kind) {
    // Any kind other than Zip gets the tar.gz reader.
    if (kind == ArchiveKind::Zip)
        return std::make_unique<ZipSectionReader>();
    return std::make_unique<TarGzSectionReader>();
}

int OpenDescriptors() {
    int count = 0;
    // Linux only. The iterator's own descriptor is counted as well, but it is counted the same way
    // each time, so comparing two counts still works.
    for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// ------------------------------------------------------------------ walks

struct Seen {
    ArchiveEntryInfo info;
    bool hasDataReader = false;
    std::string data;
};

std::string ReadEntryData(EntryDataReader& data) {
    std::string out;
    // Reads of 1000 bytes straddle the 512-byte tar blocks and the readers' own buffers, so data
    // that crosses those boundaries is checked too.
    char chunk[1000];  // not a multiple of the tar block
    while (const size_t got = data.Read(chunk, sizeof chunk))
        out.append(chunk, got);
    return out;
}

// Every entry from the current position on, with its data, in archive order.
std::vector<Seen> ReadEntries(ArchiveReader& reader) {
    std::vector<Seen> seen;
    ArchiveEntryInfo info;
    while (reader.NextEntry(info)) {
        Seen entry;
        entry.info = info;
        // Entries without a data reader, such as folders or a zip entry whose data cannot be
        // opened, keep hasDataReader false and empty data.
        if (EntryDataReader* data = reader.EntryData()) {
            entry.hasDataReader = true;
            entry.data = ReadEntryData(*data);
        }
        seen.push_back(std::move(entry));
    }
    return seen;
}

std::map<std::string, Seen> ByName(const std::vector<Seen>& seen) {
    std::map<std::string, Seen> byName;
    // emplace keeps the first of any duplicate names; the size comparison with the items then
    // catches duplicates as well as missing entries.
    for (const Seen& entry : seen)
        byName.emplace(entry.info.name, entry);
    return byName;
}

// ------------------------------------------------ what real tools write

struct Source {
    const char* label;
    ArchiveKind kind;
    std::string (*build)(const TempDir&);
    FixtureOptions fixture;
    // Only the tar.gz reader fills in modeText and modeOctal; zip sources expect empty strings.
    bool reportsModes;  // tar.gz only
    bool readsMarker;   // the packager's custom-permission marker
};

// Used to name the parameterised tests, for example
// ArchiveSources.TwoPassWalkFindsEveryEntryAndItsData/GnuTarGnu.
std::string SourceName(const testing::TestParamInfo<Source>& info) { return info.param.label; }
// Lets gtest print a failing parameter by its label instead of its raw bytes.
void PrintTo(const Source& source, std::ostream* out) { *out << source.label; }

class ArchiveSources : public testing::TestWithParam<Source> {};

// The two-pass use: count and skip, close, open again and read everything.
TEST_P(ArchiveSources, TwoPassWalkFindsEveryEntryAndItsData) {
    const Source& source = GetParam();
    TempDir dir;
    const std::vector<Item> items = WriteApp(dir, source.fixture);
    const SectionTrailer file = WriteInstallationFile(dir, source.build(dir));
    ASSERT_EQ(file.Kind(), source.kind);
    // Taken after the archive is written and before any reader exists, so a descriptor left open
    // after Close shows up in the count at the end.
    const int descriptorsBefore = OpenDescriptors();
    const auto reader = MakeReader(source.kind);

    ASSERT_TRUE(OpenArchive(*reader, file));
    size_t counted = 0;
    uint64_t countedBytes = 0;
    ArchiveEntryInfo info;
    // The first pass only counts entries and adds up their sizes, skipping all data. Each skip
    // must succeed, directories included.
    while (reader->NextEntry(info)) {
        ++counted;
        countedBytes += info.size;
        EXPECT_TRUE(reader->SkipEntryData()) << info.name;
    }
    // Reaching the end of an intact archive must not count as stopping on damage.
    EXPECT_FALSE(reader->StoppedOnError());
    EXPECT_TRUE(reader->Close());

    // The same reader object opens again after Close, which is what the two-pass use needs.
    ASSERT_TRUE(OpenArchive(*reader, file));
    const std::vector<Seen> seen = ReadEntries(*reader);
    EXPECT_FALSE(reader->StoppedOnError());
    EXPECT_TRUE(reader->Close());
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);

    uint64_t expectedBytes = 0;
    for (const Item& item : items)
        expectedBytes += item.data.size();
    EXPECT_EQ(counted, items.size());
    // Folders and the link contribute 0, so the total is the sum of the file contents written by
    // WriteApp.
    EXPECT_EQ(countedBytes, expectedBytes);
    const std::map<std::string, Seen> byName = ByName(seen);
    EXPECT_EQ(byName.size(), items.size());
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const auto found = byName.find(item.name);
        ASSERT_NE(found, byName.end());
        const Seen& entry = found->second;
        EXPECT_EQ(entry.info.size, item.data.size());
        // Compared with EXPECT_TRUE so that a mismatch in 70,000 binary bytes prints only the
        // length read, not the data.
        EXPECT_TRUE(entry.data == item.data) << entry.data.size() << " bytes read";
        // Every file, including empty.txt with no bytes, must get a data reader; folders may or
        // may not have one.
        if (item.name.back() != '/') {
            EXPECT_TRUE(entry.hasDataReader);
        }
        EXPECT_EQ(entry.info.modeText, source.reportsModes ? item.modeText : "");
        EXPECT_EQ(entry.info.modeOctal, source.reportsModes ? item.modeOctal : "");
        // The marker is only expected where the source writes it and the reader can see it.
        EXPECT_EQ(entry.info.customPermission, source.readsMarker && item.custom);
    }
}

// GNU tar's gnu format gets the symlink and the names beyond 256 characters. Ustar gets the
// symlink only. The zip and packager sources get no symlink, because the packager refuses links,
// but they do get the long names.
INSTANTIATE_TEST_SUITE_P(
    Tools, ArchiveSources,
    testing::Values(Source{"GnuTarGnu", ArchiveKind::TarGz, &GnuFormat, {true, true}, true, false},
                    Source{"GnuTarUstar", ArchiveKind::TarGz, &UstarFormat, {true, false}, true, false},
                    Source{"InfoZip", ArchiveKind::Zip, &InfoZip, {false, true}, false, false},
                    Source{"PackerTarGz", ArchiveKind::TarGz, &PackerTarGz, {false, true}, true, true},
                    // zziplib keeps no file comments, so the zip marker is not seen.
                    Source{"PackerZip", ArchiveKind::Zip, &PackerZip, {false, true}, false, false}),
    SourceName);

// ---------------------------------------------------------- entry details

TEST(ArchiveModeTextTest, SetIdAndStickyLetters) {
    struct Case {
        char type;
        unsigned mode;
        const char* text;
        const char* octal;
    };
    // An uppercase S or T means the set-id or sticky bit is set without the execute bit below it.
    // For example, 04644 gives "-rwSr--r--". ModeOctal always drops these bits, so 07000 becomes
    // "0".
    for (const Case& c : {Case{'-', 04755, "-rwsr-xr-x", "755"}, Case{'-', 04644, "-rwSr--r--", "644"},
                          Case{'-', 02755, "-rwxr-sr-x", "755"}, Case{'-', 02640, "-rw-r-S---", "640"},
                          Case{'d', 01777, "drwxrwxrwt", "777"}, Case{'d', 01770, "drwxrwx--T", "770"},
                          Case{'-', 07000, "---S--S--T", "0"},
                          // Some tars keep the file type bits in the mode field.
                          Case{'-', 0100644, "-rw-r--r--", "644"}}) {
        // The mode is printed in octal on failure, matching how the cases are written.
        EXPECT_EQ(ModeText(c.type, c.mode), c.text) << std::oct << c.mode;
        EXPECT_EQ(ModeOctal(c.mode), c.octal) << std::oct << c.mode;
    }
}

TEST(TarGzSectionReaderTest, TypeLettersFromTheTypeFlag) {
    TempDir dir;
    // Python's tarfile writes device entries without the privileges mknod needs.
    const std::string out = dir / "types.tar.gz";
    // Names are added in this order and read back in archive order, so the expected list follows
    // the same order.
    const std::string script = dir.Write("types.py", R"(import io, sys, tarfile
with tarfile.open(sys.argv[1], "w:gz", format=tarfile.GNU_FORMAT) as tar:
    def add(name, kind, mode, data=b"", link=""):
        info = tarfile.TarInfo(name)
        info.type, info.mode, info.size, info.linkname = kind, mode, len(data), link
        tar.addfile(info, io.BytesIO(data))
    add("file", tarfile.REGTYPE, 0o644, b"abc")
    add("folder/", tarfile.DIRTYPE, 0o755)
    add("char", tarfile.CHRTYPE, 0o620)
    add("block", tarfile.BLKTYPE, 0o660)
    add("link", tarfile.SYMTYPE, 0o777, link="file")
    add("fifo", tarfile.FIFOTYPE, 0o644)
    add("hard", tarfile.LNKTYPE, 0o644, link="file")
    add("contiguous", tarfile.CONTTYPE, 0o600, b"c")
)");
    const SectionTrailer file = WriteInstallationFile(dir, RunTool("python3 " + Quote(script) + " " + Quote(out), out));
    TarGzSectionReader reader;
    ASSERT_TRUE(OpenArchive(reader, file));
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Seen& entry : ReadEntries(reader))
        texts.emplace_back(entry.info.name, entry.info.modeText);
    // Hard links and contiguous files are shown as ordinary files ('-'). Only the character
    // device, block device, symbolic link and FIFO get letters of their own.
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"file", "-rw-r--r--"},
                                                                        {"folder/", "drwxr-xr-x"},
                                                                        {"char", "crw--w----"},
                                                                        {"block", "brw-rw----"},
                                                                        {"link", "lrwxrwxrwx"},
                                                                        {"fifo", "prw-r--r--"},
                                                                        {"hard", "-rw-r--r--"},
                                                                        {"contiguous", "-rw-------"}}));
}

// Recomputes the checksum of the tar header at `at` after an edit.
void Reseal(std::string& tar, size_t at) {
    // The tar checksum is the byte sum of the whole 512-byte header with its 8-byte checksum field
    // at offset 148 counted as spaces, so the field is blanked first.
    tar.replace(at + 148, 8, 8, ' ');
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i)
        sum += static_cast<unsigned char>(tar[at + i]);
    char field[8];
    // The largest possible sum, 512 × 255 = 130,560, is 377000 in octal, so six octal digits
    // always fit.
    std::snprintf(field, sizeof field, "%06o", sum);
    // snprintf has written six digits and a NUL into field, and exactly those seven bytes are
    // copied.
    tar.replace(at + 148, 7, field, 7);  // six digits and a NUL, the blank stays
}

TEST(TarGzSectionReaderTest, CustomPermissionMarkerInEitherCase) {
    TempDir dir;
    WriteApp(dir);
    std::string tar = PackerTar(dir);
    // The name begins at offset 0 of its header, so the match must fall on a 512-byte boundary.
    const size_t conf = tar.find(std::string("app/conf.php\0", 13));
    ASSERT_EQ(conf % 512, 0u);
    // Offset 500 is the first byte after the ustar prefix field. This is where the packager's tar
    // keeps its custom-permission marker, written as 'T'.
    ASSERT_EQ(tar[conf + 500], 'T');
    // Switches the marker to lower case, then reseals the header so that only the marker's case
    // differs and the checksum still matches.
    tar[conf + 500] = 't';
    Reseal(tar, conf);
    const SectionTrailer file = WriteInstallationFile(dir, GzipCompress(tar));

    TarGzSectionReader reader;
    ASSERT_TRUE(OpenArchive(reader, file));
    std::map<std::string, bool> marked;
    for (const Seen& entry : ReadEntries(reader))
        marked[entry.info.name] = entry.info.customPermission;
    EXPECT_TRUE(marked["app/conf.php"]);  // 't'
    EXPECT_TRUE(marked["app/tmp/"]);      // 'T'
    EXPECT_FALSE(marked["app/index.php"]);
    // WriteApp without options has 12 items, so every entry was reached and looked up.
    EXPECT_EQ(marked.size(), 12u);
}

// ------------------------------------------------------ one of each kind

TEST(ArchiveReaderTest, OneReaderOfEachKindAtATime) {
    TempDir dir;
    WriteApp(dir);
    const SectionTrailer tarFile = WriteInstallationFile(dir, PackerTarGz(dir), "tar.bin");
    const SectionTrailer zipFile = WriteInstallationFile(dir, PackerZip(dir), "zip.bin");
    {
        TarGzSectionReader tar, otherTar;
        ZipSectionReader zip, otherZip;
        // Both readers open the same way; only a second reader of the same kind is refused.
        ASSERT_TRUE(OpenArchive(tar, tarFile));
        ASSERT_TRUE(OpenArchive(zip, zipFile));  // a tar reader does not block a zip reader
        EXPECT_FALSE(OpenArchive(otherTar, tarFile));
        // Opening a reader that is already open is refused too, and it leaves that reader's walk
        // as it was.
        EXPECT_FALSE(OpenArchive(tar, tarFile));
        EXPECT_FALSE(OpenArchive(otherZip, zipFile));
        EXPECT_FALSE(OpenArchive(zip, zipFile));
        ArchiveEntryInfo info;
        // A reader whose Open failed has nothing to walk.
        EXPECT_FALSE(otherTar.NextEntry(info));
        EXPECT_FALSE(otherZip.NextEntry(info));

        // Read in turns, the two open readers do not disturb each other. The
        // packager writes both archives in the same order.
        ArchiveEntryInfo fromTar, fromZip;
        size_t entries = 0;
        while (tar.NextEntry(fromTar)) {
            // The zip must have an entry for every tar entry, in the same order and with the same
            // name.
            ASSERT_TRUE(zip.NextEntry(fromZip));
            ASSERT_EQ(fromTar.name, fromZip.name);
            ASSERT_NE(zip.EntryData(), nullptr);
            // Data is read alternately from the tar reader and the zip reader, so any state the
            // two share would corrupt one of them here.
            EXPECT_TRUE(ReadEntryData(*tar.EntryData()) == ReadEntryData(*zip.EntryData())) << fromTar.name;
            ++entries;
        }
        // After the last tar entry the zip has nothing left either; together with the count, this
        // shows both archives hold the same 12 entries.
        EXPECT_FALSE(zip.NextEntry(fromZip));
        EXPECT_EQ(entries, 12u);

        EXPECT_TRUE(tar.Close());
        // Closing a reader frees its kind for the other reader straight away.
        EXPECT_TRUE(OpenArchive(otherTar, tarFile));
        EXPECT_TRUE(zip.Close());
        EXPECT_TRUE(OpenArchive(otherZip, zipFile));
    }  // the destructors close the open ones
    TarGzSectionReader tar;
    ZipSectionReader zip;
    // The destructors at the end of the block have closed tar and otherZip, which were still open,
    // so fresh readers of both kinds can open.
    EXPECT_TRUE(OpenArchive(tar, tarFile));
    EXPECT_TRUE(OpenArchive(zip, zipFile));
}

// ------------------------------------------------------------------ damage

TEST(TarGzSectionReaderTest, TruncatedGzipEndsTheWalkEarly) {
    TempDir dir;
    WriteApp(dir);
    const std::string archive = PackerTarGz(dir);
    // Most of the gzip stream is data.bin; half of it ends inside that entry.
    const SectionTrailer file = WriteInstallationFile(dir, archive.substr(0, archive.size() / 2));
    TarGzSectionReader reader;
    ASSERT_TRUE(OpenArchive(reader, file));
    const std::vector<Seen> seen = ReadEntries(reader);
    EXPECT_TRUE(reader.StoppedOnError());
    EXPECT_TRUE(reader.Close());
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.size(), 12u);
    // The walk still reports the entry the cut fell in, with its full size from the header, but
    // hands over only the bytes that were decompressed.
    EXPECT_EQ(seen.back().info.name, "app/data.bin");
    EXPECT_EQ(seen.back().info.size, 70000u);
    EXPECT_LT(seen.back().data.size(), 70000u);
    // Whatever was handed over must be a correct prefix of the generated data, not garbage.
    EXPECT_TRUE(seen.back().data == BinaryData(70000).substr(0, seen.back().data.size()));
}

// GNU tar's archive with one header spoilt, or its data cut where a header
// begins: the walk stops after the entry before it, and says it stopped on
// damage instead of at the end.
TEST(TarGzSectionReaderTest, DamageMidArchiveStopsOnErrorAfterTheLastGoodEntry) {
    TempDir dir;
    WriteApp(dir);
    // Uncompressed, so the test can edit headers and cut at exact byte offsets.
    const std::string tar = RunTool("tar --format=gnu --sort=name -C " + Quote(dir / "src") + " -cf " +
                                        Quote(dir / "app.tar") + " app",
                                    dir / "app.tar");
    // The name lies at offset 0 of its header, so conf is where that header begins.
    const size_t conf = tar.find(std::string("app/conf.php\0", 13));
    ASSERT_EQ(conf % 512, 0u);
    std::string badChecksum = tar;
    // Flips one bit in a character of the name without resealing, so the stored checksum no longer
    // matches the header.
    badChecksum[conf + 5] ^= 0x20;
    const struct {
        const char* label;
        std::string archive;
    } cases[] = {
        {"bad header checksum", GzipCompress(badChecksum)},
        {"compressed data ending where a header begins", GzipWithoutEnd(tar.substr(0, conf))},
        {"plain tar ending inside the data", tar.substr(0, conf - 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SectionTrailer file = WriteInstallationFile(dir, c.archive);
        TarGzSectionReader reader;
        ASSERT_TRUE(OpenArchive(reader, file));
        const std::vector<Seen> seen = ReadEntries(reader);
        ASSERT_FALSE(seen.empty());
        // With names sorted, app/bin/tool is the last entry before app/conf.php, so it is the last
        // entry seen in all three cases.
        EXPECT_EQ(seen.back().info.name, "app/bin/tool");
        EXPECT_TRUE(reader.StoppedOnError());
    }
}

struct ZipDamage {
    const char* label;
    // Gets a copy of the packager's zip and returns the damaged bytes.
    std::string (*damage)(std::string zip);
};

void PrintTo(const ZipDamage& damage, std::ostream* out) { *out << damage.label; }

class DamagedZipDirectory : public testing::TestWithParam<ZipDamage> {};

TEST_P(DamagedZipDirectory, OpensAndEndsAtOnce) {
    TempDir dir;
    WriteApp(dir);
    const SectionTrailer file = WriteInstallationFile(dir, GetParam().damage(PackerZip(dir)));
    const int descriptorsBefore = OpenDescriptors();
    {
        ZipSectionReader reader;
        // Open still succeeds. The damage only shows as a walk that ends at once and reports that
        // it stopped on damage.
        ASSERT_TRUE(OpenArchive(reader, file));
        ArchiveEntryInfo info;
        EXPECT_FALSE(reader.NextEntry(info));
        EXPECT_TRUE(reader.StoppedOnError());
        EXPECT_EQ(reader.EntryData(), nullptr);
        // Skipping with no current entry succeeds, so a caller's count-and-skip loop does not fail
        // on it.
        EXPECT_TRUE(reader.SkipEntryData());
        // Still the one zip reader until it closes.
        ZipSectionReader other;
        EXPECT_FALSE(OpenArchive(other, file));
        EXPECT_TRUE(reader.Close());
        EXPECT_TRUE(OpenArchive(other, file));
    }
    // The reader's destructor has run; the count shows that a failed directory read leaves no
    // descriptor open.
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

// The last occurrence is taken, since the end-of-central-directory signature sits near the end of
// the zip.
size_t EndRecord(const std::string& zip) { return zip.rfind("PK\x05\x06"); }

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedZipDirectory,
    testing::Values(ZipDamage{"EndRecordSignature",
                              [](std::string zip) {
                                  zip[EndRecord(zip) + 1] = 'X';
                                  return zip;
                              }},
                    ZipDamage{"MoreEntriesThanTheDirectoryHolds",
                              [](std::string zip) {
                                  // Offsets 8 and 10 of the end record, in the zip format, hold
                                  // the entry counts. Both are set to a number larger than the 12
                                  // entries the directory really holds.
                                  zip.replace(EndRecord(zip) + 8, 4, "\xff\x00\xff\x00", 4);
                                  return zip;
                              }},
                    ZipDamage{"CutBeforeTheEndRecord", [](std::string zip) { return zip.substr(0, zip.size() / 2); }},
                    ZipDamage{"NotAZip", [](std::string) { return std::string(5000, 'z'); }},
                    ZipDamage{"EmptySection", [](std::string) { return std::string(); }}),
    [](const testing::TestParamInfo<ZipDamage>& info) { return std::string(info.param.label); });

TEST(ZipSectionReaderTest, MissingInstallationFileOpensEmpty) {
    TempDir dir;
    ZipSectionReader reader;
    // A missing file is treated like a damaged archive: Open succeeds, and the walk ends at once
    // with the error flag set.
    ASSERT_TRUE(reader.Open(dir / "absent.bin", 100, 1000));
    ArchiveEntryInfo info;
    EXPECT_FALSE(reader.NextEntry(info));
    EXPECT_TRUE(reader.StoppedOnError());
    EXPECT_TRUE(reader.Close());
}

TEST(ZipSectionReaderTest, EntryThatCannotBeOpenedHasNoDataReader) {
    TempDir dir;
    const std::vector<Item> items = WriteApp(dir);
    std::string zip = PackerZip(dir);
    // The first occurrence of the name is in the local header, 30 bytes in.
    const size_t name = zip.find("app/index.php");
    // A zip local file header has a 30-byte fixed part ahead of the name, so the local-header
    // signature must sit exactly there.
    ASSERT_EQ(zip.substr(name - 30, 4), "PK\x03\x04");
    // Spoils only that entry's local header. The central directory, which gives the name and size,
    // stays intact.
    zip[name - 30] = 'X';
    const SectionTrailer file = WriteInstallationFile(dir, zip);

    ZipSectionReader reader;
    ASSERT_TRUE(OpenArchive(reader, file));
    const std::map<std::string, Seen> seen = ByName(ReadEntries(reader));
    ASSERT_EQ(seen.size(), items.size());
    EXPECT_FALSE(seen.at("app/index.php").hasDataReader);
    // The size still comes from the central directory, although no data reader could be opened.
    EXPECT_EQ(seen.at("app/index.php").info.size, std::string("<?php echo 'hello';\n").size());
    // The entries after it are read as usual.
    EXPECT_TRUE(seen.at("app/tmp/").hasDataReader);
    // The long name is the last entry, so its data shows that the walk went on normally past the
    // broken one.
    EXPECT_EQ(seen.at(kLongName).data, "<?php // deep\n");
}

TEST(ZipSectionReaderTest, EntryDataNeverRunsPastTheReportedSize) {
    TempDir dir;
    dir.Write("src/app/a.php", "<?php // the longer file of the two\n");
    dir.Write("src/app/b.php", "<?php\n");
    const std::string out = dir / "stored.zip";
    // -0 stores the files without compression, so their bytes appear in the zip as they are.
    std::string zip = RunTool("cd " + Quote(dir / "src") + " && zip -q -X -0 " + Quote(out) + " app/a.php app/b.php", out);
    // A damaged directory names both entries a.php. The data is opened by
    // name, so the second entry reads the first one's bytes; it may not get
    // more of them than its own size.
    const size_t second = zip.find("app/b.php", zip.find("PK\x01\x02"));
    ASSERT_NE(second, std::string::npos);
    // Offset 4 in "app/b.php" is the 'b'; it becomes 'a', so the directory names a.php twice.
    zip[second + 4] = 'a';
    const SectionTrailer file = WriteInstallationFile(dir, zip);

    ZipSectionReader reader;
    ASSERT_TRUE(OpenArchive(reader, file));
    const std::vector<Seen> seen = ReadEntries(reader);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].info.size, 6u);
    // b.php's size is 6, so of a.php's longer content only the first 6 bytes, "<?php ", are handed
    // over.
    EXPECT_EQ(seen[1].data, "<?php ");
}

}  // namespace
