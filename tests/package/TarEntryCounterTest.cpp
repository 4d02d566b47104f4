// The libtar-free entry count against the walk it stands in for: a
// TarGzSectionReader read to the end, entry by entry with its data skipped,
// over archives from GNU tar and the packager, intact and damaged.
#include "package/TarEntryCounter.h"
#include "package/TarGzSectionReader.h"
#include "tests/common/Run.h"
#include "tests/common/TarBlocks.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/ArchiveEntries.h"
#include "tools/ks-pack/TarWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kChecksumAt = 148;

const std::string kLongName = "app/" + std::string(90, 'd') + "/" + std::string(90, 'e') + ".php";
const std::string kBeyond256 = "more/" + std::string(130, 'f') + "/" + std::string(140, 'g') + ".php";

// Bytes ahead of and after the archive, so that it sits inside a section.
const std::string kBefore(3001, 'B');
const std::string kAfter = "texts and trailer";

// Files by name (folders end in "/"); the application goes below src/.
const std::vector<std::pair<std::string, std::string>> kApp = {
    {"app/", ""},
    {"app/index.php", "<?php echo 'hello';\n"},
    {"app/empty.txt", ""},
    {"app/empty/", ""},
    {"app/big.bin", std::string(70000, 'x') + std::string(3000, '\0')},
    {"app/" + std::string(90, 'd') + "/", ""},
    {kLongName, "<?php // deep\n"},
    {"app/caf\xC3\xA9.php", "<?php // accent\n"},
};

// The application, and beside it what only the gnu and posix formats store:
// a name beyond 256 characters and a link to a long target.
void WriteSources(const TempDir& dir) {
    for (const auto& [name, data] : kApp) {
        if (name.back() == '/')
            fs::create_directories(dir.path() / "src" / name);
        else
            dir.Write("src/" + name, data);
    }
    dir.Write("src/" + kBeyond256, "<?php // deeper\n");
    fs::create_symlink(std::string(150, 't'), dir.path() / "src/more/long-target");
}

std::string GnuTar(const TempDir& dir, const std::string& format, const std::string& folders) {
    const std::string out = dir / ("gnu-" + format + ".tar");
    const std::string command =
        "tar --format=" + format + " --sort=name -C '" + (dir / "src") + "' -cf '" + out + "' " + folders + " 2>&1";
    const RunResult r = RunCommand(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    return ReadFile(out);
}

std::string PackerTar(const TempDir& dir) {
    std::string error, tar;
    const auto entries = CollectEntries(dir / "src/app", "app", {}, error);
    EXPECT_TRUE(entries && WriteTar(*entries, tar, error)) << error;
    return tar;
}

// Where the header of `name` starts (a name short enough for the name field).
size_t HeaderOf(const std::string& tar, const std::string& name) {
    const size_t at = tar.find(name + '\0');
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(at % kBlock, 0u) << name;
    return at;
}

std::string WithNameByteChanged(std::string tar, size_t header) {
    tar[header + 1] ^= 0x01;
    return tar;
}

// Old tar programs summed the header's bytes as signed chars.
std::string WithSignedChecksum(std::string tar, size_t header) {
    int sum = 0;
    for (size_t i = 0; i < kBlock; ++i)
        sum += i >= kChecksumAt && i < kChecksumAt + 8 ? ' ' : static_cast<signed char>(tar[header + i]);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    tar.replace(header + kChecksumAt, 7, field, 7);
    return tar;
}

// A GNU long-name record claiming `size` bytes put in front of the header at `at`.
std::string WithLongNameAt(std::string tar, size_t at, size_t size) {
    return tar.insert(at, Header("././@LongLink", size, 'L') + Padded(std::string(size - 1, 'n') + '\0'));
}

std::string WithNamelessBlockAt(std::string tar, size_t at) {
    return tar.insert(at, std::string(kBlock, '\0'));
}

struct Count {
    bool opened = false;
    int entries = 0;
    uint64_t bytes = 0;
};

// The first pass of the local installation as it was with libtar.
Count ReaderCount(const std::string& path, int64_t offset, int64_t size) {
    TarGzSectionReader reader;
    Count count;
    count.opened = reader.Open(path, offset, size);
    ArchiveEntryInfo entry;
    while (reader.NextEntry(entry)) {
        ++count.entries;
        count.bytes += entry.size;
        reader.SkipEntryData();
    }
    return count;
}

class TarEntryCounterTest : public testing::Test {
protected:
    void SetUp() override { WriteSources(dir); }

    // Both counts of `archive` placed in a section, as the counter sees it
    // and as the reader does.
    std::pair<Count, Count> Counts(const std::string& archive) const {
        const std::string path = dir.Write("setup.bin", kBefore + archive + kAfter);
        const auto offset = static_cast<int64_t>(kBefore.size());
        const auto size = static_cast<int64_t>(archive.size());
        const TarEntryCount counted = CountTarEntries(path, offset, size);
        return {{counted.ok, counted.entries, counted.bytes}, ReaderCount(path, offset, size)};
    }

    TempDir dir;
};

void ExpectSame(const Count& counted, const Count& read) {
    EXPECT_EQ(counted.opened, read.opened);
    EXPECT_EQ(counted.entries, read.entries);
    EXPECT_EQ(counted.bytes, read.bytes);
}

TEST_F(TarEntryCounterTest, IntactArchivesCountAsTheReaderWalksThem) {
    const struct {
        const char* label;
        std::string tar;
        int entries;  // as libtar reports them; long-name and link records excluded
    } cases[] = {
        // The application's entries, and the far-too-long name with its two
        // folders and the link beside it.
        {"gnu", GnuTar(dir, "gnu", "app more"), 12},
        // Each entry here has a pax extended header before it, and libtar
        // knows no pax: those headers are entries of their own to it.
        {"posix", GnuTar(dir, "posix", "app more"), 24},
        {"ustar", GnuTar(dir, "ustar", "app"), 8},
        {"packer", PackerTar(dir), 8},
    };
    const uint64_t appBytes = std::accumulate(kApp.begin(), kApp.end(), uint64_t{0},
                                              [](uint64_t sum, const auto& item) { return sum + item.second.size(); });
    for (const auto& c : cases) {
        for (const bool gzip : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (gzip ? " gzip-compressed" : " plain"));
            const auto [counted, read] = Counts(gzip ? GzipCompress(c.tar) : c.tar);
            ExpectSame(counted, read);
            EXPECT_TRUE(counted.opened);
            EXPECT_EQ(counted.entries, c.entries);
            EXPECT_GE(counted.bytes, appBytes);
        }
    }
}

TEST_F(TarEntryCounterTest, DamagedArchivesStopWhereTheReaderStops) {
    const std::string gnu = GnuTar(dir, "gnu", "app more");
    const std::string packer = PackerTar(dir);
    const size_t index = HeaderOf(packer, "app/index.php");
    const size_t accent = HeaderOf(packer, "app/caf\xC3\xA9.php");
    const size_t big = HeaderOf(packer, "app/big.bin");
    const std::string gz = GzipCompress(gnu);
    const struct {
        const char* label;
        std::string tar;
        const std::string& intact;  // what it was made from
        bool complete;              // every entry of that still counts
    } cases[] = {
        {"cut inside a header", packer.substr(0, index + 100), packer, false},
        {"cut inside the data", packer.substr(0, big + kBlock + 30000), packer, false},
        {"cut at a block boundary inside the data", packer.substr(0, big + 3 * kBlock), packer, false},
        {"cut after a long-name record", gnu.substr(0, gnu.find("././@LongLink") + 2 * kBlock), gnu, false},
        {"cut before the end blocks", packer.substr(0, packer.size() - 2 * kBlock), packer, true},
        {"bad checksum", WithNameByteChanged(packer, index), packer, false},
        {"signed checksum", WithSignedChecksum(packer, accent), packer, true},
        {"bad signed checksum", WithNameByteChanged(WithSignedChecksum(packer, accent), accent), packer, false},
        {"long name as long as a path may be", WithLongNameAt(packer, index, 4096), packer, true},
        {"long name longer than any path", WithLongNameAt(packer, index, 4097), packer, false},
        {"one nameless block between entries", WithNamelessBlockAt(packer, index), packer, true},
        {"two nameless blocks between entries", WithNamelessBlockAt(WithNamelessBlockAt(packer, index), index),
         packer, false},
        {"empty section", "", packer, false},
    };
    for (const auto& c : cases) {
        const int whole = Counts(c.intact).first.entries;
        for (const bool gzip : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (gzip ? " gzip-compressed" : " plain"));
            const auto [counted, read] = Counts(gzip ? GzipCompress(c.tar) : c.tar);
            ExpectSame(counted, read);
            if (c.complete)
                EXPECT_EQ(counted.entries, whole);
            else
                EXPECT_LT(counted.entries, whole);
        }
    }
    // The compressed data itself cut short, inside a header and inside data.
    const int fullGnu = Counts(gz).first.entries;
    for (const size_t cut : {size_t{40}, gz.size() / 2, gz.size() * 3 / 4}) {
        SCOPED_TRACE("gzip cut at " + std::to_string(cut) + " of " + std::to_string(gz.size()));
        const auto [counted, read] = Counts(gz.substr(0, cut));
        ExpectSame(counted, read);
        EXPECT_LT(counted.entries, fullGnu);
    }
}

TEST_F(TarEntryCounterTest, MissingFileIsNotOpened) {
    const TarEntryCount counted = CountTarEntries(dir / "missing.bin", 0, 4096);
    EXPECT_FALSE(counted.ok);
    EXPECT_EQ(counted.entries, 0);
    EXPECT_EQ(counted.bytes, 0u);
}

}  // namespace
