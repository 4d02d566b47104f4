/*
 * Checks how a packaged installer file's 16-byte trailer is read. The trailer holds four signed
 * offsets that mark where the sections begin. Each test writes a crafted file into a TempDir,
 * builds a SectionTrailer on its path and calls Read before asking for offsets, sizes or the
 * archive kind. SectionReader and UnpackDescription then work on the byte ranges that trailer
 * gives. The cases cover offsets at and past the file end, unordered, negative and extreme
 * offsets, archive detection by magic bytes, bounded section reads, and inflating the description
 * section into a file from empty, damaged and oversized input.
 */
#include "package/DescriptionUnpacker.h"
#include "package/DataTreeWriter.h"
#include "package/SectionReader.h"
#include "package/SectionTrailer.h"
#include "tests/common/Bytes.h"
#include "tests/common/CraftedStreams.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {


// Lays the four offsets end to end; with the 84-byte body below this gives a 100-byte file.
std::string Trailer(int32_t o0, int32_t o1, int32_t o2, int32_t o3) { return I32(o0) + I32(o1) + I32(o2) + I32(o3); }

struct TrailerCase {
    const char* what;
    std::string body;  // bytes before the trailer
    int32_t o0, o1, o2, o3;
    bool valid;
    // Expected sizes are o2 - o1 for the description, o3 - o2 for the archive, and from o3 to the
    // trailer start for the texts. For {0,10,20,30} in a 100-byte file that is 10, 10 and 100 - 16
    // - 30 = 54; negative sizes are allowed.
    int32_t descriptionSize, archiveSize, textsSize;
};

TEST(SectionTrailerTest, Validity) {
    const std::string body(84, 'x');  // file size 100 with the trailer
    // An offset equal to the file size is accepted but 101 is rejected. The INT32_MIN rows expect
    // saturation: 20 - INT32_MIN would be 2^31 + 20, yet INT32_MAX is expected.
    const TrailerCase cases[] = {
        {"sixteen zero bytes", "", 0, 0, 0, 0, true, 0, 0, 0},
        {"offsets equal to the file size", body, 100, 100, 100, 100, true, 0, 0, -16},
        {"offset 3 one past the end", body, 0, 10, 20, 101, false, 0, 0, 0},
        {"offset 0 one past the end", body, 101, 10, 20, 30, false, 0, 0, 0},
        {"ordered sections", body, 0, 10, 20, 30, true, 10, 10, 54},
        {"offset 2 below offset 1", body, 0, 30, 20, 40, true, -10, 20, 44},
        {"negative offsets compare as signed", body, -5, -1, 0, 10, true, 1, 10, 74},
        // Sizes past 32 bits keep their sign instead of wrapping around.
        {"offset 1 at the lowest value", body, 0, INT32_MIN, 20, 30, true, INT32_MAX, 10, 54},
        {"offset 2 at the lowest value", body, 0, 10, INT32_MIN, 30, true, INT32_MIN, INT32_MAX, 54},
        {"offset 3 at the lowest value", body, 0, 10, 20, INT32_MIN, true, 10, INT32_MIN, INT32_MAX},
    };
    for (const TrailerCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SectionTrailer trailer(dir.Write("setup.bin", c.body + Trailer(c.o0, c.o1, c.o2, c.o3)));
        // An ASSERT failure here ends the whole test, not just this case, since the size checks
        // after it would mean nothing.
        ASSERT_EQ(trailer.Read(), c.valid);
        if (!c.valid) {
            // A rejected trailer is expected to leave its offsets and sizes at zero.
            EXPECT_EQ(trailer.descriptionOffset(), 0);
            EXPECT_EQ(trailer.archiveSize(), 0);
            continue;
        }
        EXPECT_EQ(trailer.descriptionSize(), c.descriptionSize);
        EXPECT_EQ(trailer.archiveSize(), c.archiveSize);
        EXPECT_EQ(trailer.textsSize(), c.textsSize);
    }
}

TEST(SectionTrailerTest, ShortOrMissingFilesAreNotValid) {
    TempDir dir;
    // Fifteen bytes is one short of a trailer, so Read must fail before any offset is read.
    EXPECT_FALSE(SectionTrailer(dir.Write("short", std::string(15, '\0'))).Read());
    EXPECT_FALSE(SectionTrailer(dir / "absent").Read());
}

TEST(SectionTrailerTest, ArchiveKindFromFirstTwoBytes) {
    const struct {
        std::string archive;
        ArchiveKind kind;
    } cases[] = {
        {"\x1f\x8b rest", ArchiveKind::TarGz},
        {"PK\x03\x04", ArchiveKind::Zip},
        {"P", ArchiveKind::Unknown},
        {"", ArchiveKind::Unknown},
        {"ustar", ArchiveKind::Unknown},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string description = "desc";
        const std::string texts = "texts";
        // The 8-byte "launcher" prefix puts the description at 8, and the archive starts after the
        // 4-byte "desc", at 12.
        const auto o2 = static_cast<int32_t>(8 + description.size());
        const auto o3 = static_cast<int32_t>(o2 + c.archive.size());
        SectionTrailer trailer(
            dir.Write("setup.bin", "launcher" + description + c.archive + texts + Trailer(0, 8, o2, o3)));
        ASSERT_TRUE(trailer.Read());
        // Only the leading bytes decide: \x1f\x8b gives TarGz and "PK" gives Zip, so a lone "P",
        // an empty section and "ustar" are all Unknown.
        EXPECT_EQ(trailer.Kind(), c.kind) << c.archive;
        // After clearing, Kind must report Unknown although the file's bytes have not changed.
        trailer.ClearArchiveSection();
        EXPECT_EQ(trailer.Kind(), ArchiveKind::Unknown);
    }
}

TEST(SectionReaderTest, NeverLeavesItsSection) {
    TempDir dir;
    const std::string file = dir.Write("f", "aaaaBBBBBBBBBBcccc");
    // Offset 4 and size 10 cover exactly the B run; the 64-byte buffer must still never receive
    // the a's or c's around it.
    SectionReader reader(file, 4, 10);
    char buf[64];
    EXPECT_EQ(reader.Read(buf, sizeof buf), 10u);
    EXPECT_EQ(std::string(buf, 10), "BBBBBBBBBB");
    EXPECT_EQ(reader.Read(buf, sizeof buf), 0u);

    // A negative size still gives an open reader, but one that returns nothing.
    SectionReader empty(file, 10, -3);
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Read(buf, sizeof buf), 0u);

    const std::string large = dir.Write("large", std::string(3000, 'z'));
    // The fourth argument caps a single Read: after 64 bytes, 2936 remain, yet a 4096-byte request
    // returns 1024.
    SectionReader upload(large, 0, 3000, 1024);
    EXPECT_EQ(upload.Read(buf, 64), 64u);
    std::vector<char> big(4096);
    EXPECT_EQ(upload.Read(big.data(), big.size()), 1024u);
}

TEST(DescriptionUnpackerTest, InflatesSectionOneNextToTheProgram) {
    TempDir dir;
    DataTreeWriter writer;
    const std::string tree = writer.Finish({TextNode(1000, std::string(20000, 'n'))});
    const std::string packed = DeflateZlib(tree);
    const auto o2 = static_cast<int32_t>(3 + packed.size());
    // o1 = 3 skips "abc", and the two-byte "PK" archive lies between o2 and o3, so the description
    // section holds exactly the zlib stream.
    const std::string file = dir.Write("setup.bin", "abc" + packed + "PK" + Trailer(0, 3, o2, o2 + 2));
    SectionTrailer trailer(file);
    ASSERT_TRUE(trailer.Read());
    std::string path;
    ASSERT_EQ(UnpackDescription(trailer, dir.path().string(), path), DescriptionUnpack::Unpacked);
    EXPECT_EQ(path, dir / kUnpackedDescriptionName);
    // The inflated file sits in the given folder under kUnpackedDescriptionName and matches the
    // tree byte for byte.
    EXPECT_EQ(ReadFile(path), tree);
}

TEST(DescriptionUnpackerTest, EmptyAndDamagedSections) {
    TempDir dir;
    SectionTrailer zeros(dir.Write("zeros", std::string(16, '\0')));
    ASSERT_TRUE(zeros.Read());
    std::string path;
    // All-zero offsets give an empty description section, which still counts as Unpacked and
    // produces an empty file.
    ASSERT_EQ(UnpackDescription(zeros, dir.path().string(), path), DescriptionUnpack::Unpacked);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // Damaged stream: a good start, then garbage; output stops, no failure.
    std::string packed = DeflateZlib(std::string(50000, 'q'));
    // Overwriting 8 bytes mid-stream keeps a valid zlib start; the expected result is shorter
    // output, not an error.
    packed.replace(packed.size() / 2, 8, "garbage!");
    const auto o2 = static_cast<int32_t>(packed.size());
    SectionTrailer damaged(dir.Write("damaged", packed + Trailer(0, 0, o2, o2)));
    ASSERT_TRUE(damaged.Read());
    ASSERT_EQ(UnpackDescription(damaged, dir.path().string(), path), DescriptionUnpack::Unpacked);
    EXPECT_LE(std::filesystem::file_size(path), 50000u);

    SectionTrailer gone(dir / "gone");
    std::string untouched = "unchanged";
    // When the file cannot be opened, the out path keeps its old value.
    EXPECT_EQ(UnpackDescription(gone, dir.path().string(), untouched), DescriptionUnpack::CannotOpen);
    EXPECT_EQ(untouched, "unchanged");
}

TEST(DescriptionUnpackerTest, SectionInflatingPastTheLimitIsRefusedAndNotKept) {
    TempDir dir;
    // A few hundred kilobytes that inflate to one byte more than allowed.
    const std::string packed = ZlibWithZeros("", kMaxDescriptionBytes + 1);
    const auto o2 = static_cast<int32_t>(packed.size());
    SectionTrailer trailer(dir.Write("setup.bin", packed + Trailer(0, 0, o2, o2)));
    ASSERT_TRUE(trailer.Read());
    std::string path = "unchanged";
    // One byte over kMaxDescriptionBytes is enough for TooLarge, and the partial output file must
    // be removed, not kept short.
    EXPECT_EQ(UnpackDescription(trailer, dir.path().string(), path), DescriptionUnpack::TooLarge);
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(std::filesystem::exists(dir / kUnpackedDescriptionName));
}

}  // namespace
