// The pool's upload modes against real servers: what reaches the server, in
// which order the archive is read, what the record of created items says, and
// what the installer hears when something fails.
#include "tests/common/LoopbackServers.h"
#include "tests/transport/PoolTestKit.h"
#include "tests/transport/TransferTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace pooltest;

namespace {

// Fills a buffer with a repeatable pattern: byte i is (i*31 + seed*7) mod 251, so every value
// stays in 0..250 and different seeds give different contents for the same size. For example, seed
// 1 gives 7 at i=0 and 38 at i=1. Size 0 gives an empty string.
std::string Bytes(std::size_t size, int seed) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed) * 7) % 251);
    return data;
}

// Where an entry of the package "app/..." lands with the package folder "shop".
std::string Target(const std::string& name) { return "shop" + name.substr(name.find('/')); }

// Folder entries (names ending in '/') are skipped. Each file's full contents are compared at its
// target under the server home, so "app/d0/f3.php" is checked at Home()/"shop/d0/f3.php". Entries
// that should never reach the server must not be passed in.
void ExpectFilesOnServer(const LoopbackFtpServer& server, const std::vector<PackedEntry>& entries) {
    for (const PackedEntry& entry : entries) {
        if (entry.name.ends_with('/'))
            continue;
        const std::string path = (server.Home() / Target(entry.name)).string();
        EXPECT_EQ(ReadFile(path), entry.data) << path;
    }
}

// Filters OperationCommands, so connect markers and login lines are already gone, then keeps the
// commands that begin with verb. Order and duplicates are kept, so callers can count repeats of
// the same command.
std::vector<std::string> CommandsStartingWith(const std::vector<std::string>& transcript, const std::string& verb) {
    std::vector<std::string> found;
    for (const std::string& command : OperationCommands(transcript))
        if (command.starts_with(verb))
            found.push_back(command);
    return found;
}

// The session of each STOR, by the file's name.
std::map<std::string, std::string> StorSessions(const std::vector<std::string>& transcript) {
    std::map<std::string, std::string> sessions;
    for (const std::string& line : transcript) {
        const std::size_t space = line.find(' ');
        // A transcript line looks like "<session> STOR <name>", so the file name starts 6
        // characters past the space. A later STOR of the same name overwrites the earlier session
        // in the map.
        if (line.compare(space + 1, 5, "STOR ") == 0)
            sessions[line.substr(space + 6)] = line.substr(0, space);
    }
    return sessions;
}

// With two connections and three small files, the files must alternate between workers: f0 and f2
// on one, f1 on the other. The archive must still be read strictly in package order.
TEST(UploadPool, ThreeSmallFilesGoRoundTheRingAndTheArchiveIsReadInOrder) {
    TempDir dir;
    ScriptableFtpServer server;
    const std::vector<PackedEntry> entries = {
        {"app/", ""}, {"app/f0", Bytes(10, 0)}, {"app/f1", Bytes(10, 1)}, {"app/f2", Bytes(10, 2)}};
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, entries), installer.Setup());

    EXPECT_TRUE(upload.Run(2, server.Settings()));

    EXPECT_TRUE(installer.reports.Messages().empty());
    ExpectFilesOnServer(server, entries);
    // reached[0] is the "app/" folder entry, so the three files sit at indexes 1 to 3.
    const auto& reached = upload.reader.reached;
    ASSERT_EQ(reached.size(), 4u);
    EXPECT_EQ(reached[1].name, "app/f0");
    EXPECT_EQ(reached[2].name, "app/f1");
    EXPECT_EQ(reached[3].name, "app/f2");
    EXPECT_EQ(reached[1].thread, reached[3].thread);
    EXPECT_NE(reached[1].thread, reached[2].thread);
    // The server's sessions have to agree with the reader's threads, which shows that each worker
    // keeps its own FTP connection.
    const auto sessions = StorSessions(server.Transcript());
    EXPECT_EQ(sessions.at("f0"), sessions.at("f2"));
    EXPECT_NE(sessions.at("f0"), sessions.at("f1"));
}

// Hundreds of small files and some big ones in nested folders, names that
// must not reach the server among them.
std::vector<PackedEntry> NestedPackage() {
    // The package holds 313 entries: the root, six folders of 51 entries each (1+30+20), five big
    // files and one empty file. The nested "n*" folders and "big/" have no entries of their own,
    // so the pool must create them from file paths alone.
    std::vector<PackedEntry> entries = {{"app/", ""}};
    for (int folder = 0; folder < 6; ++folder) {
        const std::string base = "app/d" + std::to_string(folder) + "/";
        const std::string nested = base + "n" + std::to_string(folder) + "/";
        entries.push_back({base, ""});
        for (int file = 0; file < 30; ++file)
            entries.push_back({base + "f" + std::to_string(file) + ".php", Bytes(static_cast<std::size_t>(file * 37), file)});
        // Files in a folder that has no entry of its own.
        for (int file = 0; file < 20; ++file)
            entries.push_back({nested + "g" + std::to_string(file), Bytes(static_cast<std::size_t>(file * 101), file)});
    }
    // Three sizes sit one byte below, at and above 16384, plus two much larger files. Together
    // they cover transfers that end exactly on or beside that size as well as long multi-part
    // ones.
    for (const std::size_t size : {std::size_t{16383}, std::size_t{16384}, std::size_t{16385}, std::size_t{70000},
                                   std::size_t{300000}})
        entries.push_back({"app/big/b" + std::to_string(size), Bytes(size, static_cast<int>(size))});
    // A zero-byte file still has to be created on the server.
    entries.push_back({"app/empty", ""});
    return entries;
}

// name becomes the test-name suffix through the generator below. daemon selects the real proftpd
// daemon instead of the scriptable server.
struct ServerCase {
    const char* name;
    bool daemon;
};

class NestedUpload : public ::testing::TestWithParam<ServerCase> {};

TEST_P(NestedUpload, EveryFileArrivesWholeAndEveryFolderIsMadeOnce) {
    TempDir dir;
    std::unique_ptr<LoopbackFtpServer> server;
    // Only the scriptable server offers a transcript, so this pointer stays null for the daemon
    // case and the MKD checks at the end are skipped.
    ScriptableFtpServer* scriptable = nullptr;
    if (GetParam().daemon) {
        server = std::make_unique<DaemonFtpServer>(FtpDaemon::Proftpd);
    } else {
        auto owned = std::make_unique<ScriptableFtpServer>();
        scriptable = owned.get();
        server = std::move(owned);
    }
    ASSERT_TRUE(server->IsRunning());
    std::vector<PackedEntry> entries = NestedPackage();
    // These cover a parent escape, an absolute path, an escape hidden inside "app/" and a name
    // outside the package folder. All four must be skipped and logged.
    std::vector<PackedEntry> unsafe = {{"../evil", "x"}, {"/abs/evil", "y"}, {"app/../evil2", "z"}, {"loose", "w"}};
    std::vector<PackedEntry> packed = entries;
    // The unsafe entries are put in the middle of the archive. Skipping them must not disturb the
    // entries read before and after them. entries, without them, stays the list of what should
    // arrive.
    packed.insert(packed.begin() + 40, unsafe.begin(), unsafe.end());
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, packed), installer.Setup());

    EXPECT_TRUE(upload.Run(5, server->Settings()));

    EXPECT_TRUE(installer.reports.Messages().empty());
    ExpectFilesOnServer(*server, entries);
    // "abs" covers "/abs/evil". Each name is looked for both at the home root and inside the
    // package folder.
    for (const std::string name : {"evil", "evil2", "loose", "abs"}) {
        EXPECT_FALSE(std::filesystem::exists(server->Home() / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(server->Home() / "shop" / name)) << name;
    }
    // "../evil" would land beside the home folder if it escaped, so the home's parent is checked
    // too.
    EXPECT_FALSE(std::filesystem::exists(server->Home().parent_path() / "evil"));
    const std::string log = installer.LogText();
    for (const PackedEntry& entry : unsafe)
        EXPECT_NE(log.find("Skipped unsafe archive entry: " + entry.name + "\n"), std::string::npos) << entry.name;

    std::set<std::string> folders;
    // Every FTP record must be marked done. Only folder records are collected, to count the
    // folders the pool made.
    for (const CreatedItem& item : installer.log.ItemsOfKind(ItemKind::FtpServer)) {
        EXPECT_TRUE(item.done) << item.path;
        if (!item.isFile)
            folders.insert(item.path);
    }
    EXPECT_EQ(installer.progress.base, upload.pool.TotalBytes());
    // 1 for shop/, 6 d* folders, 6 n* folders and 1 for big/ gives 14 folders, including the ones
    // that exist only through file paths.
    EXPECT_EQ(folders.size(), 1u + 6u * 2u + 1u);  // shop/, d*/ and their n*/, big/
    if (scriptable) {
        // One MKD per recorded folder, with no two alike: even with five workers, no folder is
        // created twice.
        const auto mkds = CommandsStartingWith(scriptable->Transcript(), "MKD ");
        EXPECT_EQ(mkds.size(), folders.size());
        EXPECT_EQ(std::set<std::string>(mkds.begin(), mkds.end()).size(), mkds.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, NestedUpload,
                         ::testing::Values(ServerCase{"proftpd", true}, ServerCase{"scriptable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// b and c are recorded as done before the run, so only a and d may be stored, yet their sizes
// still count towards overall progress.
TEST(UploadPool, FilesDoneBeforeAreSkippedButCountTowardsProgress) {
    TempDir dir;
    ScriptableFtpServer server;
    const std::vector<PackedEntry> entries = {{"app/", ""},
                                        {"app/a", Bytes(3000, 1)},
                                        {"app/b", Bytes(20000, 2)},
                                        {"app/c", Bytes(500, 3)},
                                        {"app/d", Bytes(40000, 4)}};
    InstallerSide installer(dir);
    for (const std::string path : {"shop/b", "shop/c"})
        installer.log.MarkDone(installer.log.RecordItem(ItemKind::FtpServer, true, path, server.Settings(), 1));
    Upload upload(installer, WritePackage(dir, entries), installer.Setup());

    EXPECT_TRUE(upload.Run(2, server.Settings()));

    EXPECT_EQ(ReadFile(server.Home() / "shop/a"), entries[1].data);
    EXPECT_EQ(ReadFile(server.Home() / "shop/d"), entries[4].data);
    // Skipped files were never uploaded, so they are absent rather than stale.
    EXPECT_FALSE(std::filesystem::exists(server.Home() / "shop/b"));
    EXPECT_FALSE(std::filesystem::exists(server.Home() / "shop/c"));
    const auto stors = CommandsStartingWith(server.Transcript(), "STOR ");
    EXPECT_EQ(std::set<std::string>(stors.begin(), stors.end()), (std::set<std::string>{"STOR a", "STOR d"}));
    // base counts all four files (3000+20000+500+40000 = 63500). speedBase counts only the bytes
    // actually sent (3000+40000 = 43000).
    EXPECT_EQ(installer.progress.base, 63500);
    EXPECT_EQ(installer.progress.speedBase, 43000);
    // Starting from the already-done bytes must never push done past total.
    for (const auto& report : installer.reports.ProgressReports())
        EXPECT_LE(report.overallDone, report.overallTotal);
}

TEST(UploadPool, ARefusedLoginStopsTheRunOnceAndFewerConnectionsFinishIt) {
    TempDir dir;
    ScriptableFtpServer server({.refuseLogin = 3});
    std::vector<PackedEntry> entries = {{"app/", ""}};
    for (int file = 0; file < 16; ++file)
        entries.push_back({"app/f" + std::to_string(file), Bytes(static_cast<std::size_t>(200 + file), file)});
    const std::string package = WritePackage(dir, entries);
    InstallerSide installer(dir);
    {
        Upload upload(installer, package, installer.Setup());
        EXPECT_FALSE(upload.Run(4, server.Settings()));
    }
    const auto messages = installer.reports.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, 240);
    EXPECT_NE(messages[0].text.find("421 Too many connections"), std::string::npos) << messages[0].text;
    // Files the failed run still finished. A retry must not store them again.
    std::set<std::string> doneFirst;
    for (const CreatedItem& item : installer.log.ItemsOfKind(ItemKind::FtpServer))
        if (item.done && item.isFile)
            doneFirst.insert(item.path);

    // Only the retry's commands are counted from here on.
    server.ClearTranscript();
    Upload retry(installer, package, installer.Setup());
    EXPECT_TRUE(retry.Run(2, server.Settings())) << installer.LogText();

    // The retry adds no message of its own; the one from the first run is all there is.
    EXPECT_EQ(installer.reports.Messages().size(), 1u);
    ExpectFilesOnServer(server, entries);
    const auto stors = CommandsStartingWith(server.Transcript(), "STOR ");
    // Exactly the files left unfinished are stored, and none twice. substr(5) strips "shop/", so
    // "shop/f3" matches "STOR f3".
    EXPECT_EQ(stors.size(), 16u - doneFirst.size());
    for (const std::string& path : doneFirst)
        EXPECT_EQ(std::count(stors.begin(), stors.end(), "STOR " + path.substr(5)), 0) << path;
}

// One thread that fails ends a one-thread run, and the run must not pass for
// a finished upload.
struct FailureCase {
    const char* name;
    // Handed to ScriptableFtpServer to choose which reply goes wrong.
    FtpFaults faults;
    // Passed to Run as its writable-tree flag.
    bool writableTree;
    // Passed to Run as its delete-first flag.
    bool deleteFirst;
    const char* reply;     // the server's words the report carries
    const char* logLine;   // the failed step in the log
};

class SingleThreadFailure : public ::testing::TestWithParam<FailureCase> {};

// The check covers four things: a single message with a fixed header and the server's reply, a log
// naming the failed step and the last reply, and no file record marked done.
TEST_P(SingleThreadFailure, IsReportedOnceAndTheRunFails) {
    const FailureCase& c = GetParam();
    TempDir dir;
    ScriptableFtpServer server(c.faults);
    const std::vector<PackedEntry> entries = {{"app/", ""}, {"app/a", Bytes(100, 1)}, {"app/b", Bytes(100, 2)}};
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, entries), installer.Setup());

    EXPECT_FALSE(upload.Run(1, server.Settings(), c.writableTree, c.deleteFirst));

    const auto messages = installer.reports.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, 240);
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(messages[0].text.rfind("An error was encountered while uploading files to the FTP server.\n\n", 0), 0u)
        << messages[0].text;
    EXPECT_NE(messages[0].text.find(c.reply), std::string::npos) << messages[0].text;
    const std::string log = installer.LogText();
    EXPECT_NE(log.find(c.logLine), std::string::npos) << c.logLine << "\n---\n" << log;
    EXPECT_NE(log.find("Last response from FTP server: " + std::string(c.reply)), std::string::npos) << log;
    for (const CreatedItem& item : installer.log.ItemsOfKind(ItemKind::FtpServer)) {
        if (item.isFile) {
            EXPECT_FALSE(item.done) << item.path;
        }
    }
}

// DeleteFirst needs no fault: shop/a is not on the server, so the delete draws 550. The chmod case
// fails on the package folder itself, before any file is sent.
INSTANTIATE_TEST_SUITE_P(
    Faults, SingleThreadFailure,
    ::testing::Values(
        FailureCase{"DeleteFirstOfAMissingFile", {}, false, true, "550", "Error in CFTPThread::Entry: FTPDelete shop/a\n"},
        FailureCase{"StoreRefused", {.storReply = 553}, false, false, "553 Could not create file.",
                    "Error in CFTPThread::Entry: PutFile shop/a\n"},
        FailureCase{"WritableFolderRefused", {.refuseChmod = true}, true, false, "550 SITE CHMOD not permitted.",
                    "Error in CFTPThread::Entry: FTPSetPermission shop/\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// In writable-tree mode the package's files are created empty with mode 0666, and every folder,
// including "shop/lib/deep" which has no entry of its own, gets all permission bits.
TEST(UploadPool, WritableTreeMakesEmptyWritableFilesInWritableFolders) {
    TempDir dir;
    DaemonFtpServer server(FtpDaemon::Proftpd);
    ASSERT_TRUE(server.IsRunning());
    const std::vector<PackedEntry> entries = {
        {"app/", ""}, {"app/index.php", Bytes(5000, 1)}, {"app/lib/", ""}, {"app/lib/deep/x.php", Bytes(30000, 2)}};
    InstallerSide installer(dir);
    Upload upload(installer, WritePackage(dir, entries), installer.Setup());

    EXPECT_TRUE(upload.Run(2, server.Settings(), true));

    EXPECT_TRUE(installer.reports.Messages().empty());
    const auto mode = [&](const std::string& path) {
        // The mask keeps only permission bits and drops file-type and special bits.
        return std::filesystem::status(server.Home() / path).permissions() & std::filesystem::perms::mask;
    };
    for (const std::string folder : {"shop", "shop/lib", "shop/lib/deep"})
        EXPECT_EQ(mode(folder), std::filesystem::perms::all) << folder;
    for (const std::string file : {"shop/index.php", "shop/lib/deep/x.php"}) {
        EXPECT_EQ(std::filesystem::file_size(server.Home() / file), 0u) << file;
        EXPECT_EQ(mode(file), std::filesystem::perms(0666)) << file;
    }
    // Progress still covers the package's full size even though no file content is sent.
    EXPECT_EQ(installer.progress.base, upload.pool.TotalBytes());
    for (const CreatedItem& item : installer.log.ItemsOfKind(ItemKind::FtpServer))
        EXPECT_TRUE(item.done) << item.path;
}

}  // namespace
