// ks-install end to end on installation files damaged on purpose: the sample
// application packed by ks-pack, then one section crafted. Whatever the
// damage, the run ends with the status and message of the table, writes
// nothing outside the chosen folder and stays within bounded memory.
#include "package/ByteCursor.h"
#include "package/CatalogueKeys.h"
#include "package/DataTree.h"
#include "package/DataTreeWriter.h"
#include "package/DescriptionUnpacker.h"
#include "package/ZlibInflate.h"
#include "tests/common/CraftedInstallFile.h"
#include "tests/common/CraftedStreams.h"
#include "tests/common/FileTree.h"
#include "tests/common/Run.h"
#include "tests/common/TarBlocks.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kKsInstall = std::string(KS_BINARY_DIR) + "/bin/ks-install";
const std::string kSampleFolder = std::string(KS_SOURCE_DIR) + "/samples/shop";
const std::string kSampleApp = kSampleFolder + "/app";

// A sound installation runs in less than 32 MiB of address space and 5 MiB
// resident; the limits leave room for that many times over, and none for the
// gigabytes the crafted files ask for.
constexpr rlim_t kAddressSpace = rlim_t{512} << 20;
constexpr long kMostResidentKiB = 128 * 1024;

const std::string kUnreadableArchive = "ks-install: Unable to read the package archive.\n";

// ------------------------------------------------------------- the crafts

std::string ToolOutput(const std::string& command, const std::string& output) {
    const RunResult r = RunCommand(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    return ReadFile(output);
}

void Sound(InstallFileSections&, const TempDir&) {}

void DescriptionPastItsLimit(InstallFileSections& sections, const TempDir&) {
    sections.description = ZlibWithZeros("", kMaxDescriptionBytes + 1);
}

// The description's top-level nodes changed by `edit`, which may add blocks
// to the writer; the blocks already there keep their offsets.
void EditDescription(InstallFileSections& sections, const TempDir& dir,
                     const std::function<void(DataTreeWriter&, std::vector<DataNode>&)>& edit) {
    std::string_view packed = sections.description;
    const auto take = [&packed](char* buffer, size_t size) {
        size = std::min(size, packed.size());
        std::memcpy(buffer, packed.data(), size);
        packed.remove_prefix(size);
        return size;
    };
    std::string tree;
    InflateZlib(take, [&tree](const char* p, size_t n) { tree.append(p, n); }, kMaxDescriptionBytes);
    DataTree original;
    ASSERT_TRUE(original.Open(dir.Write("description", tree)));
    const int32_t indexOffset = ByteCursor(std::vector<char>(tree.end() - 4, tree.end())).I32();
    DataTreeWriter writer;
    writer.AddBlock(tree.substr(0, static_cast<size_t>(indexOffset)), false);
    std::vector<DataNode> nodes = original.TopLevel();
    edit(writer, nodes);
    sections.description = DeflateZlib(writer.Finish(nodes));
}

DataNode& TopLevelNode(std::vector<DataNode>& nodes, int32_t key) {
    const auto node = std::find_if(nodes.begin(), nodes.end(), [key](const DataNode& n) { return n.key == key; });
    EXPECT_NE(node, nodes.end());
    return *node;
}

// The readme's block is replaced by two megabytes of zeros that claim to
// inflate to two gigabytes.
void BlockClaimingGigabytes(InstallFileSections& sections, const TempDir& dir) {
    EditDescription(sections, dir, [](DataTreeWriter& writer, std::vector<DataNode>& nodes) {
        BlobRef zeros = writer.AddBlock(std::string(2 << 20, '\0'), false);
        zeros.unpackedSize = 2000000000;
        zeros.method = 1;
        TopLevelNode(nodes, key::kReadmeBlob).value = DataValue::Blob(zeros);
    });
}

// Every path of the installation starts with the package folder name.
void FolderNameLeadingOut(InstallFileSections& sections, const TempDir& dir) {
    EditDescription(sections, dir, [](DataTreeWriter&, std::vector<DataNode>& nodes) {
        TopLevelNode(nodes, key::kPackageFolderName).value = DataValue::Text("../../outside");
    });
}

// GNU tar's archive of the sample with a file beside its root folder, which
// would land beside the package folder, replacing what is there.
void EntryBesideTheRootFolder(InstallFileSections& sections, const TempDir& dir) {
    const std::string root = dir / "beside";
    fs::create_directories(root);
    fs::copy(kSampleApp, root + "/app", fs::copy_options::recursive);
    dir.Write("beside/target", "not the user's file");
    const std::string tarPath = dir / "beside.tar.gz";
    sections.archive = ToolOutput("tar --format=gnu -C '" + root + "' -czf '" + tarPath + "' app target", tarPath);
}

void LongNameOfAGigabyte(InstallFileSections& sections, const TempDir&) {
    constexpr uint64_t kGigabyte = uint64_t{1} << 30;
    sections.archive = GzipWithZeros(Header("././@LongLink", kGigabyte, 'L'), kGigabyte);
}

// GNU tar's archive of the sample, one byte of a header in the middle
// flipped, compressed again by gzip.
void BadChecksumMidArchive(InstallFileSections& sections, const TempDir& dir) {
    const std::string tarPath = dir / "app.tar";
    std::string tar = ToolOutput("tar --format=gnu --sort=name -C '" + kSampleFolder + "' -cf '" + tarPath + "' app",
                                 tarPath);
    const size_t header = tar.find(std::string("app/products.php\0", 17));
    ASSERT_NE(header, std::string::npos);
    tar[header + 1] ^= 0x01;
    dir.Write("app.tar", tar);
    sections.archive = ToolOutput("gzip -n -f '" + tarPath + "'", tarPath + ".gz");
}

std::string InfoZipOfTheSample(const TempDir& dir) {
    const std::string zipPath = dir / "app.zip";
    return ToolOutput("cd '" + kSampleFolder + "' && zip -q -r -X '" + zipPath + "' app", zipPath);
}

void ZipDirectoryDamaged(InstallFileSections& sections, const TempDir& dir) {
    std::string zip = InfoZipOfTheSample(dir);
    const size_t directory = zip.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    zip[directory + 2] = 'X';
    sections.archive = zip;
}

// The deflated data of one entry starts with a block of the reserved type.
void ZipEntryThatWillNotInflate(InstallFileSections& sections, const TempDir& dir) {
    std::string zip = InfoZipOfTheSample(dir);
    const size_t name = zip.find("app/products.php");
    ASSERT_NE(name, std::string::npos);
    const size_t local = zip.rfind("PK\x03\x04", name);
    ASSERT_EQ(zip[local + 8], 8);  // deflated
    const auto lengthsAt = zip.begin() + static_cast<std::ptrdiff_t>(local) + 26;
    const std::vector<char> lengthBytes(lengthsAt, lengthsAt + 4);
    ByteCursor lengths(lengthBytes);
    const size_t nameLength = static_cast<uint16_t>(lengths.I16());
    const size_t extraLength = static_cast<uint16_t>(lengths.I16());
    zip[local + 30 + nameLength + extraLength] = '\x07';
    sections.archive = zip;
}

// One installation file: how it is made from the sample's sections, and how
// ks-install ends on it (a part of its stderr; a sound run writes none).
struct Crafted {
    const char* name;
    std::function<void(InstallFileSections&, const TempDir&)> craft;
    int exit;
    std::string err;
};

const Crafted kCrafted[] = {
    {"the sample as packed", Sound, 0, ""},
    {"description inflating past its limit", DescriptionPastItsLimit, 1,
     "ks-install: This installer appears to be corrupt.\n"},
    {"description block claiming two gigabytes", BlockClaimingGigabytes, 0, ""},
    {"package folder name leading out of the chosen folder", FolderNameLeadingOut, 1,
     "ks-install: This installer appears to be corrupt.\n"},
    {"archive entry beside its root folder", EntryBesideTheRootFolder, 0, ""},
    {"archive with a long-name record of a gigabyte", LongNameOfAGigabyte, 1, kUnreadableArchive},
    {"archive with a bad header checksum mid-archive", BadChecksumMidArchive, 1, kUnreadableArchive},
    {"zip whose central directory is damaged", ZipDirectoryDamaged, 1, kUnreadableArchive},
    {"zip with an entry that will not inflate", ZipEntryThatWillNotInflate, 1, kUnreadableArchive},
};

// ------------------------------------------------------------- the runs

struct Outcome {
    int status = -1;  // 128 + the signal when one ended it
    std::string out;
    std::string err;
    long residentKiB = 0;  // at its peak
};

// Runs ks-install with its cache below `folder` and its output in files
// there, under the address-space limit where the build allows one.
Outcome RunKsInstall(const fs::path& folder, std::vector<std::string> arguments) {
    const std::string outPath = (folder / "stdout.txt").string();
    const std::string errPath = (folder / "stderr.txt").string();
    arguments.insert(arguments.begin(), kKsInstall);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"XDG_CACHE_HOME=" + (folder / "cache").string(),
                                         "XDG_CONFIG_HOME=" + (folder / "config").string()};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (const std::string_view name(*variable);
            !name.starts_with("XDG_CACHE_HOME=") && !name.starts_with("XDG_CONFIG_HOME="))
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(126);
#ifndef KS_ADDRESS_SANITIZER
        const rlimit limit{kAddressSpace, kAddressSpace};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(126);
#endif
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
        ADD_FAILURE() << "ks-install did not run";
        return outcome;
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.residentKiB = usage.ru_maxrss;
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    return outcome;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CraftedPackageTest, EachEndsAsItsRowSaysInBoundedMemory) {
    TempDir dir;
    const InstallFileSections sample = crafted::SampleSections(dir);
    for (const Crafted& row : kCrafted) {
        SCOPED_TRACE(row.name);
        InstallFileSections sections = sample;
        row.craft(sections, dir);
        const std::string file = dir / (std::string(row.name) + ".bin");
        crafted::WriteInstallFile(file, sections);
        const fs::path folder = dir.path() / row.name;
        fs::create_directories(folder);
        const std::set<std::string> around = Names(dir.path());

        const Outcome outcome =
            RunKsInstall(folder, {"--local", (folder / "target").string(), file, "--no-web-server"});
        EXPECT_EQ(outcome.status, row.exit) << outcome.out << outcome.err;
        if (row.exit == 0) {
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(Tree(folder / "target/shop"), Tree(kSampleApp));
            EXPECT_EQ(Names(folder / "target"), std::set<std::string>{"shop"});
        } else {
            EXPECT_NE(outcome.err.find(row.err), std::string::npos) << outcome.err;
        }
        EXPECT_LT(outcome.residentKiB, kMostResidentKiB);
        // Beside the chosen folder only ks-install's cache (its log), its
        // remembered installations and the captured output.
        EXPECT_EQ(Names(dir.path()), around);
        const std::set<std::string> expected = {"cache", "config", "stderr.txt", "stdout.txt", "target"};
        for (const std::string& name : Names(folder))
            EXPECT_TRUE(expected.contains(name)) << "written outside the chosen folder: " << name;
    }
}

}  // namespace
