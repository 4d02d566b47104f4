// Section 3 extraction and the layers under it: the section-clipped gzip
// stream and the tar reader. Archives come from GNU tar (gnu and ustar
// formats, gzip-compressed and plain) placed at a non-zero offset of an
// installation-file-shaped file, plus hand-made headers for what GNU tar will
// not write.
#include "package/EntryNames.h"
#include "package/GzipSectionStream.h"
#include "package/LocalisedTexts.h"
#include "package/SectionTrailer.h"
#include "package/TarSection.h"
#include "tests/common/Bytes.h"
#include "tests/common/CraftedStreams.h"
#include "tests/common/TarBlocks.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {


// An installation file on disk with its parsed trailer, so tests can pass section offsets and
// sizes to the readers under test.
struct InstallationFile {
    std::string path;
    // Starts over an empty path; WriteInstallationFile replaces it with a trailer read from the
    // written file.
    SectionTrailer trailer{""};
};

// Launcher image, section 1, section 2 (`archive`), section 3 (`texts`) and
// the 16-byte trailer.
InstallationFile WriteInstallationFile(const TempDir& dir, const std::string& texts,
                                       const std::string& archive = std::string("PK\x03\x04 archive"),
                                       const std::string& name = "setup.bin") {
    // The 1237-byte launcher puts every section at a non-zero, unaligned offset: with the default
    // archive, o1 = 1237, o2 = 1237 + 16 = 1253 and o3 = 1253 + 12 = 1265.
    const std::string launcher(1237, 'L');
    const std::string description = "zlib description";
    const auto o1 = static_cast<int32_t>(launcher.size());
    const auto o2 = static_cast<int32_t>(o1 + description.size());
    const auto o3 = static_cast<int32_t>(o2 + archive.size());
    InstallationFile file;
    // The trailer holds a leading word and three offsets; section 3 has no end of its own, and the
    // check below shows its size is what lies between o3 and the trailer.
    file.path = dir.Write(name, launcher + description + archive + texts + I32(5) + I32(o1) + I32(o2) + I32(o3));
    file.trailer = SectionTrailer(file.path);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(file.trailer.Read());
    EXPECT_EQ(file.trailer.textsSize(), static_cast<int32_t>(texts.size()));
    return file;
}

std::string Gzip(const std::string& data) { return GzipOf(data); }

// Compressible but not trivial.
std::string SampleText(size_t size, unsigned seed = 1) {
    std::string s;
    s.reserve(size);
    unsigned x = seed;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        s += "line " + std::to_string((x >> 16) % 1000) + " of the localised text\n";
    }
    s.resize(size);
    return s;
}

// Pulls `step` bytes at a time until Read returns 0, so each test also chooses where output
// boundaries fall.
std::string ReadAll(GzipSectionStream& stream, size_t step) {
    std::string out;
    std::vector<char> buf(step);
    while (const size_t got = stream.Read(buf.data(), buf.size()))
        out.append(buf.data(), got);
    return out;
}

// Single-quotes s for the shell; each embedded quote becomes '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs GNU tar in `from` over `members`; returns the archive's bytes,
// gzip-compressed by gzip(1) when asked.
std::string GnuTar(const TempDir& dir, const std::string& format, bool gzip, const fs::path& from,
                   const std::vector<std::string>& members, const std::string& options = "") {
    // Gives each archive made during one test run its own file name.
    static int serial = 0;
    const std::string out = dir / ("made-" + std::to_string(++serial) + ".tar");
    // --sort=name fixes member order so tests can compare name lists; owner and group 0 keep
    // headers independent of the user running the tests.
    std::string cmd = "tar --format=" + format + " --sort=name --owner=0 --group=0 " + options + " -C " +
                      Quote(from.string()) + " -cf " + Quote(out);
    for (const std::string& m : members)
        cmd += " " + Quote(m);
    cmd += " 2>/dev/null";
    // gzip -n leaves name and time out of the gzip header; moving the .gz file back means the same
    // path is read either way.
    if (gzip)
        cmd += " && gzip -n -9 " + Quote(out) + " && mv " + Quote(out + ".gz") + " " + Quote(out);
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadFile(out);
}

// Every path below `root`, relative to it.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(root))
        paths.insert(fs::relative(e.path(), root).string());
    return paths;
}

// The program folder, with its trailing separator; it exists before start-up
// extracts anything into it.
std::string ProgramFolder(const TempDir& dir) {
    // Called more than once in some tests; create_directories accepts a folder that already
    // exists.
    fs::create_directories(dir / "prog");
    return dir / "prog/";
}

// Collects entries until NextEntry returns false, whether at the archive's end or on damage;
// callers tell the two apart with StoppedOnError.
std::vector<TarEntryInfo> ListEntries(TarSection& tar) {
    std::vector<TarEntryInfo> entries;
    TarEntryInfo info;
    while (tar.NextEntry(info))
        entries.push_back(info);
    return entries;
}

// ---------------------------------------------------------------- gzip layer

TEST(GzipSectionStreamTest, InflatesItsSectionOnly) {
    TempDir dir;
    const std::string data = SampleText(200000);
    const std::string packed = Gzip(data);
    // The bytes after the gzip member lie inside section 3 yet do not count as damage: the output
    // simply ends with the member.
    const InstallationFile file = WriteInstallationFile(dir, packed + "after the stream");
    GzipSectionStream stream(file.path, file.trailer.textsOffset(), file.trailer.textsSize());
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_TRUE(stream.IsCompressed());
    EXPECT_EQ(ReadAll(stream, 512), data);
    // Once exhausted, further reads keep returning 0.
    EXPECT_EQ(stream.Read(std::string(8, '\0').data(), 8), 0u);
    EXPECT_FALSE(stream.Damaged());

    // Clipped: the decoder never sees the bytes after the section's end.
    const InstallationFile cut = WriteInstallationFile(dir, "", packed, "cut.bin");
    // Section 3 is empty here; the stream is pointed at section 2 with half its size, so the
    // decoder runs out mid-member: the output is a true prefix of the data and Damaged is set.
    GzipSectionStream clipped(cut.path, cut.trailer.archiveOffset(), cut.trailer.archiveSize() / 2);
    const std::string part = ReadAll(clipped, 4096);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), data.size());
    EXPECT_EQ(part, data.substr(0, part.size()));
    EXPECT_TRUE(clipped.Damaged());
}

TEST(GzipSectionStreamTest, ConcatenatedMembersFollowEachOther) {
    TempDir dir;
    const std::string a = SampleText(10000, 1), b = SampleText(7000, 2);
    const InstallationFile file = WriteInstallationFile(dir, Gzip(a) + Gzip(b));
    GzipSectionStream stream(file.path, file.trailer.textsOffset(), file.trailer.textsSize());
    // Members that follow each other directly inflate as one continuous output.
    EXPECT_EQ(ReadAll(stream, 1000), a + b);
    EXPECT_FALSE(stream.Damaged());
}

TEST(GzipSectionStreamTest, SectionWithoutMagicIsPlainBytes) {
    TempDir dir;
    const std::string plain = SampleText(30000);
    const InstallationFile file = WriteInstallationFile(dir, plain);
    GzipSectionStream stream(file.path, file.trailer.textsOffset(), file.trailer.textsSize());
    ASSERT_TRUE(stream.IsOpen());
    // No gzip magic at the section start, so the bytes pass through unchanged.
    EXPECT_FALSE(stream.IsCompressed());
    EXPECT_EQ(ReadAll(stream, 777), plain);
    EXPECT_FALSE(stream.Damaged());

    // A lone 0x1f, the first magic byte, is not enough to count as gzip and comes back as a plain
    // byte.
    const InstallationFile one = WriteInstallationFile(dir, "\x1f", "PK", "one.bin");
    GzipSectionStream single(one.path, one.trailer.textsOffset(), one.trailer.textsSize());
    EXPECT_EQ(ReadAll(single, 10), "\x1f");

    // A zero size still opens, and reads nothing.
    GzipSectionStream empty(one.path, one.trailer.textsOffset(), 0);
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(ReadAll(empty, 10), "");

    // A missing file gives a stream that is not open and whose reads return 0.
    GzipSectionStream missing(dir / "absent", 0, 100);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(ReadAll(missing, 10), "");
}

TEST(GzipSectionStreamTest, DamagedDataStopsTheOutput) {
    TempDir dir;
    const std::string data = SampleText(100000);
    std::string packed = Gzip(data);
    // Overwrites 16 bytes in the middle of the packed data with 0xA5 so decoding fails part way.
    packed.replace(packed.size() / 2, 16, std::string(16, '\xA5'));
    const InstallationFile file = WriteInstallationFile(dir, packed + Gzip("second member"));
    GzipSectionStream stream(file.path, file.trailer.textsOffset(), file.trailer.textsSize());
    const std::string out = ReadAll(stream, 4096);
    EXPECT_NE(out, data);
    // Whatever came out before the damage is the real data.
    const size_t checked = std::min<size_t>(out.size(), data.size() / 4);
    EXPECT_EQ(out.substr(0, checked), data.substr(0, checked));
    // Output stops at the damage: the member that follows is never reached.
    EXPECT_EQ(out.find("second member"), std::string::npos);
    EXPECT_EQ(stream.Read(std::string(8, '\0').data(), 8), 0u);
    EXPECT_TRUE(stream.Damaged());

    // A gzip header with reserved flag bits: nothing at all comes out.
    std::string badHeader = Gzip(data);
    // Byte 3 is the gzip FLG byte; 0xE0 sets its three reserved bits, so the header is refused
    // even though IsCompressed reports the magic.
    badHeader[3] = '\xE0';
    const InstallationFile bad = WriteInstallationFile(dir, badHeader, "PK", "bad.bin");
    GzipSectionStream none(bad.path, bad.trailer.textsOffset(), bad.trailer.textsSize());
    EXPECT_TRUE(none.IsCompressed());
    EXPECT_EQ(ReadAll(none, 4096), "");
    EXPECT_TRUE(none.Damaged());
}

// ----------------------------------------------------------------- tar layer

struct TarFormat {
    // Parameter for the GNU tar tests: the tar --format value and whether gzip(1) packs the
    // result.
    const char* format;
    bool gzip;
};

// Test name suffix such as "gnuGzip" or "ustarPlain".
std::string FormatName(const testing::TestParamInfo<TarFormat>& info) {
    return std::string(info.param.format) + (info.param.gzip ? "Gzip" : "Plain");
}

class TarSectionFormats : public testing::TestWithParam<TarFormat> {};

TEST_P(TarSectionFormats, ReadsWhatGnuTarWrites) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    const std::string readme = SampleText(1300);
    // 70 + 1 + 70 + 4 = 145 characters, too long for tar's 100-byte name field, so GNU tar must
    // store it in another way (split over prefix and name in ustar).
    const std::string longPath = std::string(70, 'a') + "/" + std::string(70, 'b') + ".txt";  // prefix + name
    dir.Write("src/de/readme.txt", readme);
    dir.Write("src/" + longPath, "long");
    dir.Write("src/private.txt", "secret");
    fs::permissions(src / "private.txt", fs::perms(0640));
    fs::permissions(src / "de", fs::perms(0750));
    // The symlink's entry is expected with type flag '2'.
    fs::create_symlink("de/readme.txt", src / "link");

    const std::string archive = GnuTar(dir, GetParam().format, GetParam().gzip, src, {"."});
    // 999 plain bytes follow as section 3, so the reader has to stop at section 2's end.
    const InstallationFile file = WriteInstallationFile(dir, SampleText(999), archive);

    TarSection tar;
    ASSERT_TRUE(tar.Open(file.path, file.trailer.archiveOffset(), file.trailer.archiveSize()));
    std::vector<std::string> names;
    TarEntryInfo info;
    while (tar.NextEntry(info)) {
        names.push_back(info.name);
        if (info.name == "./de/readme.txt") {
            EXPECT_EQ(info.size, readme.size());
            EXPECT_EQ(info.mode & 07777, 0644u);
            // In tar, both '0' and NUL mark a regular file.
            EXPECT_TRUE(info.typeFlag == '0' || info.typeFlag == '\0');
            // GNU tar leaves the marker NUL; only the hand-made header in
            // PrefixFieldMarkerAndMissingMagic sets it.
            EXPECT_EQ(info.customPermissionMarker, '\0');
            std::string data(2000, '\0');
            // The 2000-byte buffer gets only the entry's 1300 bytes; the next read returns 0, and
            // SkipData after a full read still succeeds.
            EXPECT_EQ(tar.ReadData(data.data(), data.size()), readme.size());
            EXPECT_EQ(data.substr(0, readme.size()), readme);
            EXPECT_EQ(tar.ReadData(data.data(), data.size()), 0u);
            EXPECT_TRUE(tar.SkipData());
        } else if (info.name == "./de/") {
            EXPECT_EQ(info.typeFlag, '5');
            EXPECT_EQ(info.size, 0u);
            EXPECT_EQ(info.mode & 07777, 0750u);
        } else if (info.name == "./private.txt") {
            EXPECT_EQ(info.mode & 07777, 0640u);
            EXPECT_EQ(info.size, 6u);
        } else if (info.name == "./link") {
            EXPECT_EQ(info.typeFlag, '2');
        } else if (info.name == "./" + longPath) {
            EXPECT_EQ(info.size, 4u);
        }
    }
    EXPECT_FALSE(tar.StoppedOnError());
    // Order follows --sort=name; folder entries end in "/" and the 70-'a' folder appears as an
    // entry of its own.
    const std::vector<std::string> expected = {"./",     "./" + std::string(70, 'a') + "/", "./" + longPath, "./de/",
                                               "./de/readme.txt", "./link",  "./private.txt"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(tar.Close());
}

// Every format is read both gzip-packed and plain.
INSTANTIATE_TEST_SUITE_P(Formats, TarSectionFormats,
                         testing::Values(TarFormat{"gnu", true}, TarFormat{"gnu", false}, TarFormat{"ustar", true},
                                         TarFormat{"ustar", false}),
                         FormatName);

TEST(TarSectionTest, GnuLongNamesAsLibtarReadsThem) {
    TempDir dir;
    // 120 + 1 + 120 + 1 + 110 + 4 = 356 characters, more than prefix and name fields hold, so GNU
    // tar writes ././@LongLink records; the names must come back whole. This archive sits in
    // section 3 and has no "./" in front.
    const std::string deep = std::string(120, 'x') + "/" + std::string(120, 'y') + "/" + std::string(110, 'z') + ".txt";
    dir.Write("src/" + deep, "deep");
    const InstallationFile file =
        WriteInstallationFile(dir, GnuTar(dir, "gnu", true, dir.path() / "src", {std::string(120, 'x')}));
    TarSection tar;
    ASSERT_TRUE(tar.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
    std::vector<std::string> names;
    for (const TarEntryInfo& e : ListEntries(tar))
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{std::string(120, 'x') + "/",
                                               std::string(120, 'x') + "/" + std::string(120, 'y') + "/", deep}));
    EXPECT_FALSE(tar.StoppedOnError());
}

TEST(TarSectionTest, UnterminatedGnuLongNameStaysInItsBlocks) {
    TempDir dir;
    // An 'L' record filling its block without a terminating NUL; under
    // AddressSanitizer any read past libtar's buffer would be reported.
    const std::string tar = Header("././@LongLink", 512, 'L') + std::string(512, 'n') + Entry("short", "x") +
                            Header("././@LongLink", 0, 'L') + EndOfTar();
    const InstallationFile file = WriteInstallationFile(dir, tar);
    TarSection reader;
    ASSERT_TRUE(reader.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
    TarEntryInfo info;
    // The 'L' record's 512 'n's name the following "short" entry, whose size 1 is its own.
    ASSERT_TRUE(reader.NextEntry(info));
    // Only the first 512 characters are pinned down: with no NUL in the record, what follows them
    // in the name is left open.
    EXPECT_EQ(info.name.substr(0, 512), std::string(512, 'n'));
    EXPECT_EQ(info.size, 1u);
    // An empty long-name record is refused by libtar: the walk ends there.
    EXPECT_FALSE(reader.NextEntry(info));
}

// libtar allocates the size a long record claims before reading it: records
// longer than any path are refused first, and the walk stops as on damage.
TEST(TarSectionTest, LongRecordsLongerThanAnyPathAreRefused) {
    // 4095 characters plus the NUL make 4096 claimed bytes, the largest record accepted below.
    const std::string pathLong = std::string(4095, 'n') + '\0';
    const struct {
        const char* label;
        char type;
        size_t claimed;
        std::string data;
        bool accepted;
    } cases[] = {
        {"long name as long as a path may be", 'L', 4096, pathLong, true},
        {"long name one byte longer", 'L', 4097, pathLong + "n", false},
        {"long link one byte longer", 'K', 4097, pathLong + "n", false},
        {"long name claiming a gigabyte", 'L', size_t{1} << 30, pathLong, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string tar =
            Header("././@LongLink", c.claimed, c.type) + Padded(c.data) + Entry("after", "a") + EndOfTar();
        const InstallationFile file = WriteInstallationFile(dir, Gzip(tar));
        TarSection reader;
        ASSERT_TRUE(reader.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
        TarEntryInfo info;
        EXPECT_EQ(reader.NextEntry(info), c.accepted);
        // A refused record ends the walk as damage would, so StoppedOnError is exactly the inverse
        // of acceptance.
        EXPECT_EQ(reader.StoppedOnError(), !c.accepted);
        if (c.accepted) {
            // The accepted name drops the record's terminating NUL.
            EXPECT_EQ(info.name, std::string(4095, 'n'));
        }
    }
}

TEST(TarSectionTest, PrefixFieldMarkerAndMissingMagic) {
    TempDir dir;
    // The fourth argument fills the prefix field and the fifth the marker byte; the second header
    // is written without the ustar magic.
    const std::string tar = Header("file.php", 5, '0', "app/sub", 'T') + Padded("<?php") +
                            Header("plain.txt", 2, '0', "", '\0', /*magic=*/false) + Padded("ok") + EndOfTar();
    const InstallationFile file = WriteInstallationFile(dir, tar);
    TarSection reader;
    ASSERT_TRUE(reader.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
    TarEntryInfo info;
    ASSERT_TRUE(reader.NextEntry(info));
    // The prefix field is joined in front of the name with a "/".
    EXPECT_EQ(info.name, "app/sub/file.php");
    EXPECT_EQ(info.customPermissionMarker, 'T');
    EXPECT_EQ(info.mode, 0644u);
    EXPECT_EQ(info.typeFlag, '0');
    ASSERT_TRUE(reader.NextEntry(info));
    // A header lacking the magic is still accepted, data included.
    EXPECT_EQ(info.name, "plain.txt");
    EXPECT_EQ(info.customPermissionMarker, '\0');
    char data[8] = {};
    EXPECT_EQ(reader.ReadData(data, sizeof data), 2u);
    EXPECT_EQ(std::string(data, 2), "ok");
    // Reaching the end of the archive is not counted as an error.
    EXPECT_FALSE(reader.NextEntry(info));
    EXPECT_FALSE(reader.StoppedOnError());
}

TEST(TarSectionTest, OnlyOneReaderAtATime) {
    TempDir dir;
    const InstallationFile file = WriteInstallationFile(dir, Gzip(Entry("a.txt", "a") + EndOfTar()));
    // Only one TarSection may be open at a time, process-wide; IsAnyOpen reports whether that slot
    // is taken.
    EXPECT_FALSE(TarSection::IsAnyOpen());
    {
        TarSection first;
        ASSERT_TRUE(first.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
        EXPECT_TRUE(TarSection::IsAnyOpen());
        TarSection second;
        // A second reader is refused, and so is reopening the reader that already holds the slot.
        EXPECT_FALSE(second.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
        EXPECT_FALSE(second.IsOpen());
        EXPECT_FALSE(first.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
        // The refused reader did not disturb the open one.
        TarEntryInfo info;
        ASSERT_TRUE(first.NextEntry(info));
        EXPECT_EQ(info.name, "a.txt");
        EXPECT_TRUE(first.Close());
        EXPECT_FALSE(TarSection::IsAnyOpen());
        // After Close the slot is free for another reader.
        EXPECT_TRUE(second.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
    }  // closed by the destructor
    EXPECT_FALSE(TarSection::IsAnyOpen());

    // A file that cannot be opened does not keep the slot.
    TarSection gone;
    // A failed open must give the slot back, or every later reader would be refused.
    EXPECT_FALSE(gone.Open(dir / "absent", 0, 100));
    EXPECT_FALSE(TarSection::IsAnyOpen());
}

TEST(TarSectionTest, EntryDataInBlocksAndSkipping) {
    TempDir dir;
    const std::string big = SampleText(1300), second = SampleText(700, 5);
    const InstallationFile file =
        WriteInstallationFile(dir, Entry("big", big) + Entry("second", second) + Entry("third", "3") + EndOfTar());
    TarSection tar;
    ASSERT_TRUE(tar.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
    TarEntryInfo info;
    ASSERT_TRUE(tar.NextEntry(info));
    std::string got;
    char piece[100];
    while (const size_t n = tar.ReadData(piece, sizeof piece))
        got.append(piece, n);
    EXPECT_EQ(got, big);  // at most the entry's size, not the padded blocks
    EXPECT_TRUE(tar.SkipData());

    ASSERT_TRUE(tar.NextEntry(info));
    EXPECT_EQ(info.name, "second");
    // Ten of second's 700 bytes are read and the rest left; NextEntry has to pass over the
    // remainder and its padding itself.
    EXPECT_EQ(tar.ReadData(piece, 10), 10u);
    // Neither read to the end nor skipped: the next header is still found.
    ASSERT_TRUE(tar.NextEntry(info));
    EXPECT_EQ(info.name, "third");
    EXPECT_TRUE(tar.SkipData());
    EXPECT_FALSE(tar.NextEntry(info));
}

TEST(TarSectionTest, DamageEndsTheWalk) {
    TempDir dir;
    const std::string data = SampleText(3000);
    // Truncated in the middle of the entry's data.
    const std::string whole = Entry("one", "1") + Entry("cut", data) + EndOfTar();
    // Entry("one", "1") takes 1024 bytes (header plus one data block) and cut's header ends at
    // 1536, so keeping 2048 + 100 bytes leaves 612 of cut's 3000 data bytes.
    const InstallationFile cut = WriteInstallationFile(dir, whole.substr(0, 512 * 4 + 100), "PK", "cut.bin");
    TarSection tar;
    ASSERT_TRUE(tar.Open(cut.path, cut.trailer.textsOffset(), cut.trailer.textsSize()));
    TarEntryInfo info;
    ASSERT_TRUE(tar.NextEntry(info));
    ASSERT_TRUE(tar.NextEntry(info));
    EXPECT_EQ(info.name, "cut");
    // SkipData fails because the data runs out before its stated size, and the walk ends with
    // StoppedOnError set.
    EXPECT_FALSE(tar.SkipData());
    EXPECT_FALSE(tar.NextEntry(info));
    EXPECT_TRUE(tar.StoppedOnError());
    tar.Close();

    // A header whose checksum does not match.
    std::string bad = Entry("good", "g") + Entry("bad", "b") + EndOfTar();
    // Byte 1034 lies in the name field of the second header, which starts at 1024, so the stored
    // checksum no longer matches.
    bad[1024 + 10] = 'X';
    const InstallationFile damaged = WriteInstallationFile(dir, Gzip(bad), "PK", "bad.bin");
    // The same object can be opened again after Close.
    ASSERT_TRUE(tar.Open(damaged.path, damaged.trailer.textsOffset(), damaged.trailer.textsSize()));
    ASSERT_TRUE(tar.NextEntry(info));
    EXPECT_EQ(info.name, "good");
    // The walk ends at the bad header without returning it.
    EXPECT_FALSE(tar.NextEntry(info));
    EXPECT_TRUE(tar.StoppedOnError());
}

// ------------------------------------------------------ section 3 extraction

class ExtractFormats : public testing::TestWithParam<TarFormat> {};

TEST_P(ExtractFormats, LanguageFoldersBelowTheProgramFolder) {
    TempDir dir;
    const std::string licence = SampleText(20000);  // more than one 8192-byte chunk
    dir.Write("src/de/readme.txt", "Liesmich");
    dir.Write("src/en/licence.txt", licence);
    const InstallationFile file =
        WriteInstallationFile(dir, GnuTar(dir, GetParam().format, GetParam().gzip, dir.path() / "src", {"."}));
    const std::string program = ProgramFolder(dir);

    LocaleFileFinder finder;
    std::vector<std::string> skipped;
    // Reads section 3 of the trailer's file into program + "locale-files/", points
    // finder.baseFolder there and records language folders; skipped collects refused entry names.
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, program, finder, &skipped));
    EXPECT_EQ(finder.baseFolder, program + "locale-files/");
    // Both languages come from the "./de/" and "./en/" folder entries GNU tar writes when
    // archiving ".".
    EXPECT_EQ(finder.languages, (std::vector<std::string>{"de", "en"}));
    EXPECT_TRUE(skipped.empty());
    EXPECT_TRUE(fs::is_directory(program + "locale-files/de"));
    EXPECT_EQ(ReadFile(program + "locale-files/de/readme.txt"), "Liesmich");
    EXPECT_EQ(ReadFile(program + "locale-files/en/licence.txt"), licence);
    // Extraction gives the tar slot back when done.
    EXPECT_FALSE(TarSection::IsAnyOpen());

    finder.defaultLanguage = "en";
    // The finder is ready to use as soon as extraction returns.
    EXPECT_EQ(finder.Read("de_DE", "readme.txt"), "Liesmich");
    EXPECT_EQ(finder.Read("fr", "licence.txt"), licence);

    // A second run over existing folders and files works the same.
    LocaleFileFinder again;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, program, again));
    EXPECT_EQ(again.languages, finder.languages);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExtractFormats,
                         testing::Values(TarFormat{"gnu", true}, TarFormat{"gnu", false}, TarFormat{"ustar", true},
                                         TarFormat{"ustar", false}),
                         FormatName);

TEST(LocalisedTextsTest, DotDeEntriesRecordDeOnce) {
    TempDir dir;
    dir.Write("src/de/readme.txt", "Hallo");
    const std::string archive = GnuTar(dir, "ustar", true, dir.path() / "src", {"./", "./de/", "./de/readme.txt"},
                                       "--no-recursion");
    const InstallationFile file = WriteInstallationFile(dir, archive);
    LocaleFileFinder finder;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
    EXPECT_TRUE(fs::is_directory(dir / "prog/locale-files/de"));
    EXPECT_EQ(ReadFile(dir / "prog/locale-files/de/readme.txt"), "Hallo");
}

TEST(LocalisedTextsTest, FolderEntryWithOneSlashRecordsNothing) {
    TempDir dir;
    dir.Write("src/de/readme.txt", "Hallo");
    // Archiving "de" stores "de/" with no "./" in front; such a folder entry is extracted but not
    // recorded as a language.
    const InstallationFile file = WriteInstallationFile(dir, GnuTar(dir, "gnu", true, dir.path() / "src", {"de"}));
    LocaleFileFinder finder;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    EXPECT_TRUE(finder.languages.empty());
    EXPECT_EQ(ReadFile(dir / "prog/locale-files/de/readme.txt"), "Hallo");
}

TEST(LocalisedTextsTest, EmptySectionIsFine) {
    TempDir dir;
    const InstallationFile file = WriteInstallationFile(dir, "");
    LocaleFileFinder finder;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    EXPECT_TRUE(finder.languages.empty());
    // Even an empty section leaves locale-files created under the program folder.
    EXPECT_TRUE(fs::is_directory(dir / "prog/locale-files"));

    // The program folder without its trailing separator works the same.
    LocaleFileFinder other;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, dir / "prog", other));
    EXPECT_EQ(other.baseFolder, finder.baseFolder);
}

TEST(LocalisedTextsTest, RefusedWhileAnotherTarReaderIsOpen) {
    TempDir dir;
    dir.Write("src/de/readme.txt", "Hallo");
    const InstallationFile file = WriteInstallationFile(dir, GnuTar(dir, "ustar", true, dir.path() / "src", {"."}));
    LocaleFileFinder finder;
    {
        TarSection other;
        ASSERT_TRUE(other.Open(file.path, file.trailer.textsOffset(), file.trailer.textsSize()));
        // Refused before anything is written: no locale-files folder, no languages, and the other
        // reader stays open.
        EXPECT_FALSE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
        EXPECT_TRUE(finder.languages.empty());
        EXPECT_FALSE(fs::exists(dir / "prog/locale-files"));
        EXPECT_TRUE(other.IsOpen());
    }
    // Once the other reader is destroyed, the same call succeeds.
    EXPECT_TRUE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
}

TEST(LocalisedTextsTest, UnopenableInstallationFile) {
    TempDir dir;
    // Read is never called, so the failure comes from the missing file and not from the empty
    // section 3, which EmptySectionIsFine accepts.
    SectionTrailer trailer(dir / "absent");  // all sections empty, file missing
    LocaleFileFinder finder;
    EXPECT_FALSE(ExtractLocalisedTexts(trailer, dir / "prog/", finder));
    // The slot is free again after the failure.
    EXPECT_FALSE(TarSection::IsAnyOpen());
}

TEST(LocalisedTextsTest, HostileNamesFromGnuTarAreSkipped) {
    TempDir dir;
    const fs::path work = dir.path() / "work";
    dir.Write("work/outside.txt", "escaped");
    dir.Write("work/src/de/readme.txt", "Hallo");
    // A name holding the control byte 0x01.
    const std::string control = std::string("bad") + '\x01' + "name.txt";
    dir.Write("work/src/" + control, "control");
    const std::string absolute = dir / "work/absolute.txt";
    dir.Write("work/absolute.txt", "absolute");
    // -P keeps "../" and the leading "/" in the stored names.
    const std::string archive = GnuTar(dir, "gnu", true, work / "src",
                                       {"../outside.txt", absolute, "./de/", "./de/readme.txt", control},
                                       "-P --no-recursion");
    const InstallationFile file = WriteInstallationFile(dir, archive);
    const std::string program = ProgramFolder(dir);
    const std::set<std::string> before = Tree(dir.path());

    LocaleFileFinder finder;
    std::vector<std::string> skipped;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, program, finder, &skipped));
    // The parent path, the absolute path and the control-byte name are refused and listed in
    // archive order, while the de entries still extract.
    EXPECT_EQ(skipped, (std::vector<std::string>{"../outside.txt", absolute, control}));
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
    EXPECT_EQ(ReadFile(dir / "prog/locale-files/de/readme.txt"), "Hallo");

    // Every path new since the snapshot must start with "prog/locale-files"; rfind(…, 0) == 0 is a
    // prefix test.
    for (const std::string& path : Tree(dir.path())) {
        if (!before.count(path)) {
            EXPECT_EQ(path.rfind("prog/locale-files", 0), 0u) << "written outside: " << path;
        }
    }
    // Nor is the refused entry written under a shortened name directly in the program folder.
    EXPECT_FALSE(fs::exists(dir / "prog/outside.txt"));
}

TEST(LocalisedTextsTest, HostileHandMadeNamesAreSkippedWithTheirData) {
    TempDir dir;
    // Seven names are refused: a ".." path, a backslash ".." path, "./../", a tab, a DEL, a ".."
    // inside an otherwise acceptable path and a drive prefix. The first carries 1500 bytes of data
    // that must be passed over for the next header to be found.
    const std::string tar = Entry("de/../../../escape.txt", SampleText(1500)) +
                            Entry("de\\..\\..\\backslash.txt", "b") + Header("./../", 0, '5') +
                            Header("./x\ty/", 0, '5') + Header("./\x7f/", 0, '5') +
                            Entry("./de/../de/readme.txt", "dots") + Entry("C:evil.txt", "drive") +
                            Header("./de/", 0, '5') + Entry("./de/readme.txt", "intact") + EndOfTar();
    const InstallationFile file = WriteInstallationFile(dir, Gzip(tar));
    const std::string program = ProgramFolder(dir);
    const std::set<std::string> before = Tree(dir.path());

    LocaleFileFinder finder;
    std::vector<std::string> skipped;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, program, finder, &skipped));
    EXPECT_EQ(skipped.size(), 7u);
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
    // The file holds "intact", so the refused "./de/../de/readme.txt" never wrote to the same
    // path.
    EXPECT_EQ(ReadFile(dir / "prog/locale-files/de/readme.txt"), "intact");
    for (const std::string& path : Tree(dir.path())) {
        if (!before.count(path)) {
            EXPECT_EQ(path.rfind("prog/locale-files", 0), 0u) << "written outside: " << path;
        }
    }
    // Only the de folder and its readme.txt appear under locale-files.
    EXPECT_EQ(Tree(dir.path() / "prog/locale-files"), (std::set<std::string>{"de", "de/readme.txt"}));
}

TEST(LocalisedTextsTest, SafeNameRules) {
    // Dots inside a component, leading-dot names and a bare "./" are accepted; only whole ".."
    // components are refused.
    for (const char* name : {"./de/readme.txt", "de/", "./", "a..b/c", "..x", "x..", "de/.hidden"})
        EXPECT_TRUE(IsSafeArchiveEntryName(name)) << name;
    // Refused: empty names, a leading "/" or "\", any ".." component with either separator, a
    // drive prefix such as "c:", and control bytes including newline, tab and DEL.
    for (const char* name : {"", "/etc/passwd", "\\share\\x", "..", "../x", "a/../b", "a/..", "a\\..\\b", "c:x",
                             "a\nb", "tab\there", "del\x7f"})
        EXPECT_FALSE(IsSafeArchiveEntryName(name)) << name;
    // The length 10 keeps the embedded NUL in the string; a plain literal would end at it.
    EXPECT_FALSE(IsSafeArchiveEntryName(std::string("nul\0inside", 10)));
}

TEST(LocalisedTextsTest, PrefixFieldNames) {
    TempDir dir;
    const InstallationFile file =
        WriteInstallationFile(dir, Header("file.php", 5, '0', "app/sub") + Padded("<?php") + EndOfTar());
    LocaleFileFinder finder;
    ASSERT_TRUE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    // The prefix field's folders are created on the way; the entry is no "./X/" folder, so no
    // language is recorded.
    EXPECT_EQ(ReadFile(dir / "prog/locale-files/app/sub/file.php"), "<?php");
    EXPECT_TRUE(finder.languages.empty());
}

TEST(LocalisedTextsTest, FileThatCannotBeCreatedFails) {
    TempDir dir;
    // A folder already sits where ./de/clash must be written, so the file cannot be created.
    fs::create_directories(dir / "prog/locale-files/de/clash");
    const InstallationFile file = WriteInstallationFile(
        dir, Gzip(Header("./de/", 0, '5') + Entry("./de/clash", "x") + Entry("./de/after.txt", "y") + EndOfTar()));
    LocaleFileFinder finder;
    // Extraction fails there and stops: "de", recorded before, stays, after.txt is never written
    // and the slot is freed.
    EXPECT_FALSE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
    EXPECT_FALSE(fs::exists(dir / "prog/locale-files/de/after.txt"));
    EXPECT_FALSE(TarSection::IsAnyOpen());
}

TEST(LocalisedTextsTest, OversizedLongNameFailsTheExtractionAndKeepsWhatCameBefore) {
    TempDir dir;
    // A 5000-byte long-name record exceeds the 4096 bytes that
    // LongRecordsLongerThanAnyPathAreRefused accepts.
    const std::string tar = Header("./de/", 0, '5') + Entry("./de/readme.txt", "Hallo") +
                            Header("././@LongLink", 5000, 'L') + Padded(std::string(5000, 'n')) +
                            Entry("./fr/readme.txt", "fr") + EndOfTar();
    const InstallationFile file = WriteInstallationFile(dir, Gzip(tar));
    LocaleFileFinder finder;
    EXPECT_FALSE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    // Work done before the refused record stays on disk and in languages; fr is never reached.
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
    EXPECT_EQ(ReadFile(dir / "prog/locale-files/de/readme.txt"), "Hallo");
    EXPECT_FALSE(TarSection::IsAnyOpen());
}

TEST(LocalisedTextsTest, DamagedSectionEndsTheExtractionWithAFailure) {
    TempDir dir;
    const std::string tar = Header("./de/", 0, '5') + Entry("./de/readme.txt", SampleText(50000)) +
                            Header("./fr/", 0, '5') + Entry("./fr/readme.txt", "fr") + EndOfTar();
    const std::string packed = Gzip(tar);
    // Only half the gzip bytes are kept, so the stream breaks inside the 50000-byte readme.
    const InstallationFile file = WriteInstallationFile(dir, packed.substr(0, packed.size() / 2));
    LocaleFileFinder finder;
    EXPECT_FALSE(ExtractLocalisedTexts(file.trailer, ProgramFolder(dir), finder));
    // de was recorded before the break and fr never is; the readme is left shorter than its full
    // size.
    EXPECT_EQ(finder.languages, std::vector<std::string>{"de"});
    EXPECT_LT(fs::file_size(dir / "prog/locale-files/de/readme.txt"), 50000u);
}

}  // namespace
