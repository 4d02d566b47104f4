// Reading ahead on a thread of its own hands out exactly what the wrapped
// reader does, and lets go of its thread when closed early.
#include "engine/PackageArchive.h"
#include "engine/ReadAheadArchive.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/ArchiveEntries.h"
#include "tools/ks-pack/TarWriter.h"
#include "tools/ks-pack/ZipWriter.h"

#include <gtest/gtest.h>

namespace {

// The sample application that every archive in these tests starts from; KS_SOURCE_DIR comes from
// the build.
const std::string kSampleApp = std::string(KS_SOURCE_DIR) + "/samples/shop/app";

// Every entry with its data, skipping the data of every `skipEvery`-th entry.
std::vector<std::string> Walk(ArchiveReader& reader, int skipEvery = 0) {
    // Each entry becomes "name size", with " data" added when its data was read. A skipped entry
    // keeps only "name size", so two walks that skip in the same places can still be compared line
    // by line.
    std::vector<std::string> seen;
    ArchiveEntryInfo info;
    // The index starts at 1, so with skipEvery 2 the entries 2, 4, 6 and so on are skipped and the
    // first one is always read.
    for (int index = 1; reader.NextEntry(info); ++index) {
        std::string entry = info.name + " " + std::to_string(info.size);
        if (skipEvery > 0 && index % skipEvery == 0) {
            reader.SkipEntryData();
        } else if (EntryDataReader* data = reader.EntryData()) {
            char chunk[1000];  // smaller than the pieces handed over
            entry += " ";
            while (const size_t got = data->Read(chunk, sizeof chunk))
                entry.append(chunk, got);
        }
        seen.push_back(entry);
    }
    return seen;
}

TEST(ReadAheadArchiveTest, HandsOutWhatTheReaderReadsAndClosesEarly) {
    TempDir dir;
    std::string error, tar, zip;
    auto entries = CollectEntries(kSampleApp, "shop", {}, error);
    ASSERT_TRUE(entries) << error;
    // A file of many pieces, so that the reading thread fills its queue.
    const std::string bigSource = dir.Write("big.bin", std::string(3 * 1024 * 1024, 'x'));
    // 3 << 20 is 3,145,728, the same byte count as the big.bin written just above, so the size
    // given for the entry matches the file on disk.
    entries->push_back({"shop/big.bin", bigSource, 0644, 0, 3 << 20, false});
    ASSERT_TRUE(WriteTar(*entries, tar, error) && WriteZip(*entries, zip, error)) << error;
    const struct {
        ArchiveKind kind;
        std::string path;
    } cases[] = {{ArchiveKind::TarGz, dir.Write("shop.tar.gz", GzipCompress(tar))},
                 {ArchiveKind::Zip, dir.Write("shop.zip", zip)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The whole file is the archive, so Open gets offset 0 and the file's full length.
        const auto size = static_cast<int64_t>(std::filesystem::file_size(c.path));
        std::vector<std::string> direct, directSkipping;
        {
            // The direct reader is opened twice in turn, once for the full walk and once for the
            // skipping walk. It lives only inside this block, so it is gone before the read-ahead
            // reader wraps a new one of the same kind.
            auto reader = MakeArchiveReader(c.kind);
            ASSERT_TRUE(reader->Open(c.path, 0, size));
            direct = Walk(*reader);
            reader->Close();
            ASSERT_TRUE(reader->Open(c.path, 0, size));
            directSkipping = Walk(*reader, 2);
        }
        // Checks that the sample entries and big.bin are all there, so a walk that ends early in
        // both readers alike cannot pass the comparisons below.
        ASSERT_EQ(direct.size(), 16u);

        // The read-ahead reader takes ownership of a freshly made reader of the same kind and must
        // produce the same lines, skipped entries included.
        ReadAheadArchive ahead(MakeArchiveReader(c.kind));
        ASSERT_TRUE(ahead.Open(c.path, 0, size));
        EXPECT_EQ(Walk(ahead), direct);
        EXPECT_TRUE(ahead.Close());
        ASSERT_TRUE(ahead.Open(c.path, 0, size));
        EXPECT_EQ(Walk(ahead, 2), directSkipping);
        EXPECT_TRUE(ahead.Close());

        // Closed while the reading thread waits for room: it ends, and the
        // wrapped reader is free for the next Open.
        ASSERT_TRUE(ahead.Open(c.path, 0, size));
        ArchiveEntryInfo info;
        // After one entry the reading thread has more to hand over, so Close meets it while it is
        // still busy. NextEntry then returns false until the next Open.
        ASSERT_TRUE(ahead.NextEntry(info));
        EXPECT_TRUE(ahead.Close());
        EXPECT_FALSE(ahead.NextEntry(info));
        ASSERT_TRUE(ahead.Open(c.path, 0, size));
        // A full walk after that early close must match the direct walk again, which shows that
        // the wrapped reader was left in a state it can reopen from.
        EXPECT_EQ(Walk(ahead), direct);
    }
}

TEST(ReadAheadArchiveTest, TellsWhetherTheWalkStoppedOnDamage) {
    TempDir dir;
    std::string error, tar, zip;
    auto entries = CollectEntries(kSampleApp, "shop", {}, error);
    ASSERT_TRUE(entries && WriteTar(*entries, tar, error) && WriteZip(*entries, zip, error)) << error;
    std::string badHeader = tar;
    // Flips one bit of a character in the name, without updating the header checksum, so that
    // header no longer verifies.
    badHeader[tar.find(std::string("shop/index.php\0", 15)) + 1] ^= 0x01;
    std::string badDirectory = zip;
    // Spoils the signature of the zip end-of-central-directory record, so the directory cannot be
    // found.
    badDirectory[zip.rfind("PK\x05\x06") + 1] = 'X';
    const struct {
        const char* label;
        ArchiveKind kind;
        std::string archive;
        bool damaged;
    } cases[] = {{"intact tar.gz", ArchiveKind::TarGz, GzipCompress(tar), false},
                 {"tar.gz with a bad header", ArchiveKind::TarGz, GzipCompress(badHeader), true},
                 {"intact zip", ArchiveKind::Zip, zip, false},
                 {"zip whose directory cannot be read", ArchiveKind::Zip, badDirectory, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case writes to the same file name, each one replacing the archive of the case
        // before.
        const std::string path = dir.Write("archive", c.archive);
        const auto size = static_cast<int64_t>(c.archive.size());
        auto direct = MakeArchiveReader(c.kind);
        ASSERT_TRUE(direct->Open(path, 0, size));
        const std::vector<std::string> directly = Walk(*direct);
        direct->Close();

        ReadAheadArchive ahead(MakeArchiveReader(c.kind));
        ASSERT_TRUE(ahead.Open(path, 0, size));
        // The read-ahead walk must stop where the direct one stops, even on damage, and not only
        // on intact archives.
        EXPECT_EQ(Walk(ahead), directly);
        EXPECT_EQ(ahead.StoppedOnError(), c.damaged);
        // Queried after Close: the direct reader's flag still tells whether its walk ended on
        // damage.
        EXPECT_EQ(direct->StoppedOnError(), c.damaged);
    }
}

}  // namespace
