// Actions 8 and 9 on the package's configuration files: read from and
// written to proftpd, the scriptable FTP server (whose transcript shows what
// was sent) and a local folder, each case with the messages, the entries'
// contents and what is on the target afterwards.
#include "server/ConfigFiles.h"
#include "engine/FtpModes.h"
#include "tests/common/LoopbackServers.h"
#include "tests/common/OwnedFiles.h"
#include "tests/engine/LocalInstallKit.h"
#include "tests/transport/TransferTestKit.h"

#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kit;

// Proftpd is the real FTP daemon and Scriptable the FTP server whose transcript can be read. Local
// means a plain folder on disk.
enum class Target { Proftpd, Scriptable, Local };

// Action 8 reads the configuration files into the catalogue; action 9 writes the given texts.
constexpr int kRetrieve = 8;
constexpr int kSave = 9;

// Logins and transfers only: one "[connect]" per connection, then the RETR,
// STOR and SITE commands it carried.
std::vector<std::string> Transfers(const std::vector<std::string>& transcript) {
    // Each transcript line has a prefix before its first space. If a line has no space, find
    // returns npos, npos + 1 wraps to 0, and the whole line is kept as the command.
    std::vector<std::string> kept;
    for (const std::string& line : transcript) {
        const std::string command = line.substr(line.find(' ') + 1);
        if (command == "[connect]" || command.starts_with("RETR ") || command.starts_with("STOR ") ||
            command.starts_with("SITE "))
            kept.push_back(command);
    }
    return kept;
}

// Only the first occurrence of the placeholder is replaced.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
    if (const std::size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

struct Case {
    const char* what;
    Target target;
    int action;
    std::vector<std::string> paths;  // the package's configuration files
    // There is one mode per path, and an empty string means that file gets none. If the count
    // differs from the number of paths, no chmod is sent at all, as the "three files and two
    // modes" case shows.
    std::vector<std::string> modes = {};
    std::map<std::string, std::string> before = {};  // on the target, below its root
    std::vector<std::string> texts = {};             // action 9
    std::string password = "secret";
    bool result = true;
    // The kind is the number the sink records. An empty text after the colon, as in "243: ", is a
    // message with no text.
    std::vector<std::string> messages = {};  // "kind: text"; {root} stands for the local target
    std::vector<std::string> contents = {};  // the entries' afterwards, one per path
    std::map<std::string, std::string> after = {};
    std::map<std::string, unsigned> modesAfter = {};
    // This is left unset for the other targets. When set, it is compared with the transcript
    // filtered by Transfers.
    std::optional<std::vector<std::string>> transfers = std::nullopt;  // scriptable server only
};

class ConfigFilesTest : public LocalInstallTest {
protected:
    // Chmod path quoting is switched back on before the base teardown, so a setting left by a test
    // does not reach the next one.
    void TearDown() override {
        SetQuoteChmodPaths(true);
        LocalInstallTest::TearDown();
    }
};

TEST_F(ConfigFilesTest, ReadAndWrittenOnEachTarget) {
    const std::string db = "<?php $host = 'db';\n";
    const std::vector<std::string> three = {"a.php", "b.php", "c.php"};
    const std::map<std::string, std::string> threeOld = {
        {"shop/a.php", "old a"}, {"shop/b.php", "old b"}, {"shop/c.php", "old c"}};
    const std::vector<std::string> threeNew = {"new a", "new b", "new c"};
    // The scriptable cases show a fresh login for each file. A chmod follows its own STOR, with
    // the path quoted and below "shop/". A refused password ends the action after the first
    // connection, with empty contents for every file.
    const Case cases[] = {
        {.what = "a backslash path is read below the package folder over FTP",
         .target = Target::Proftpd,
         .action = kRetrieve,
         .paths = {"conf\\db.php"},
         .before = {{"shop/conf/db.php", db}},
         .contents = {db}},
        {.what = "a backslash path is written below the package folder over FTP, with its mode",
         .target = Target::Proftpd,
         .action = kSave,
         .paths = {"conf\\db.php"},
         .modes = {"640"},
         .before = {{"shop/conf/db.php", db}},
         .texts = {"<?php $host = 'new';\n"},
         .contents = {"<?php $host = 'new';\n"},
         .after = {{"shop/conf/db.php", "<?php $host = 'new';\n"}},
         .modesAfter = {{"shop/conf/db.php", 0640}}},
        {.what = "a backslash path is read below the package folder locally",
         .target = Target::Local,
         .action = kRetrieve,
         .paths = {"conf\\db.php"},
         .before = {{"shop/conf/db.php", db}},
         .contents = {db}},
        {.what = "a backslash path is written below the package folder locally",
         .target = Target::Local,
         .action = kSave,
         .paths = {"conf\\db.php"},
         .before = {{"shop/conf/db.php", db}},
         .texts = {"changed"},
         .contents = {"changed"},
         .after = {{"shop/conf/db.php", "changed"}}},
        {.what = "a zero byte ends the text over FTP",
         .target = Target::Proftpd,
         .action = kRetrieve,
         .paths = {"a.php", "b.php"},
         .before = {{"shop/a.php", std::string("abc\0def", 7)}, {"shop/b.php", "b"}},
         .contents = {"abc", "b"}},
        {.what = "a zero byte ends the text locally",
         .target = Target::Local,
         .action = kRetrieve,
         .paths = {"a.php"},
         .before = {{"shop/a.php", std::string("abc\0def", 7)}},
         .contents = {"abc"}},
        {.what = "three files and two modes: saved without any chmod",
         .target = Target::Scriptable,
         .action = kSave,
         .paths = three,
         .modes = {"600", "640"},
         .before = threeOld,
         .texts = threeNew,
         .contents = threeNew,
         .after = {{"shop/a.php", "new a"}, {"shop/b.php", "new b"}, {"shop/c.php", "new c"}},
         .transfers = {{"[connect]", "STOR a.php", "[connect]", "STOR b.php", "[connect]", "STOR c.php"}}},
        {.what = "three files and three modes: each mode set, an empty one left out",
         .target = Target::Scriptable,
         .action = kSave,
         .paths = three,
         .modes = {"600", "", "640"},
         .before = threeOld,
         .texts = threeNew,
         .contents = threeNew,
         .transfers = {{"[connect]", "STOR a.php", "SITE chmod 600 \"shop/a.php\"", "[connect]", "STOR b.php",
                        "[connect]", "STOR c.php", "SITE chmod 640 \"shop/c.php\""}}},
        {.what = "three files and three modes on proftpd",
         .target = Target::Proftpd,
         .action = kSave,
         .paths = three,
         .modes = {"600", "", "640"},
         .before = threeOld,
         .texts = threeNew,
         .contents = threeNew,
         .modesAfter = {{"shop/a.php", 0600}, {"shop/b.php", 0644}, {"shop/c.php", 0640}}},
        {.what = "a refused password on reading stops at the first file",
         .target = Target::Scriptable,
         .action = kRetrieve,
         .paths = {"a.php", "b.php"},
         .before = {{"shop/a.php", "a"}, {"shop/b.php", "b"}},
         .password = "wrong",
         .result = false,
         .messages = {"243: "},
         .contents = {"", ""},
         .transfers = {{"[connect]"}}},
        {.what = "a refused password on writing stops at the first file",
         .target = Target::Scriptable,
         .action = kSave,
         .paths = {"a.php", "b.php"},
         .before = {{"shop/a.php", "a"}, {"shop/b.php", "b"}},
         .texts = {"new a", "new b"},
         .password = "wrong",
         .result = false,
         .messages = {"242: "},
         .contents = {"", ""},
         .after = {{"shop/a.php", "a"}, {"shop/b.php", "b"}},
         .transfers = {{"[connect]"}}},
        {.what = "a package folder that went is named",
         .target = Target::Proftpd,
         .action = kRetrieve,
         .paths = {"conf\\db.php"},
         .result = false,
         .messages = {"9: The package folder 'shop'\ncould not be found on the FTP server.\n\nIt may be necessary to "
                      "reinstall the application."},
         .contents = {""}},
        {.what = "a file that went from a package folder that is there",
         .target = Target::Proftpd,
         .action = kRetrieve,
         .paths = {"a.php", "b.php"},
         .before = {{"shop/a.php", "a"}},
         .result = false,
         .messages = {"9: An error occured while retrieving the configuration files:\nRemote file not found"},
         .contents = {"a", ""}},
        {.what = "a local file that is missing",
         .target = Target::Local,
         .action = kRetrieve,
         .paths = {"conf\\db.php"},
         .result = false,
         .messages = {"9: Configuration file not found at:\n{root}/shop/conf/db.php"},
         .contents = {""}},
        {.what = "a local folder that is missing on writing",
         .target = Target::Local,
         .action = kSave,
         .paths = {"conf\\db.php", "b.php"},
         .before = {{"shop/b.php", "b"}},
         .texts = {"new db", "new b"},
         .result = false,
         .messages = {"10: Unable to open configuration file for writing at:\n{root}/shop/conf/db.php"},
         .contents = {"", ""},
         .after = {{"shop/b.php", "b"}}},
        {.what = "a path that leaves the package folder is not followed, the others are written",
         .target = Target::Local,
         .action = kSave,
         .paths = {"..\\outside.php", "b.php"},
         .before = {{"shop/b.php", "b"}},
         .texts = {"escaped", "new b"},
         .result = false,
         .messages = {"10: The configuration file '..\\outside.php' does not lie inside the package folder."},
         .contents = {"", "new b"},
         .after = {{"shop/b.php", "new b"}}},
    };
    // The index names a separate local folder for each case, so the cases do not share files.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        std::unique_ptr<DaemonFtpServer> proftpd;
        std::unique_ptr<ScriptableFtpServer> scriptable;
        // The local default is replaced by the server's home for FTP targets. Paths in before,
        // after and modesAfter are relative to this root.
        fs::path root = dir.path() / ("local-" + std::to_string(i));
        if (c.target == Target::Proftpd) {
            proftpd = std::make_unique<DaemonFtpServer>(FtpDaemon::Proftpd);
            ASSERT_TRUE(proftpd->IsRunning()) << proftpd->Log();
            root = proftpd->Home();
        } else if (c.target == Target::Scriptable) {
            scriptable = std::make_unique<ScriptableFtpServer>();
            ASSERT_TRUE(scriptable->IsRunning()) << scriptable->Log();
            root = scriptable->Home();
        } else {
            fs::create_directories(root);
        }
        // The before files are placed first, so the action finds them when it starts.
        PlaceAsOwner(root, c.before);
        if (c.target == Target::Local)
            Start(root);
        else
            StartRemote(c.target == Target::Proftpd ? proftpd->Settings() : scriptable->Settings(), c.password);
        // The sample's own configuration file makes way for the case's.
        catalogue.configFiles.clear();
        for (const std::string& path : c.paths)
            catalogue.configFiles.push_back({path, ""});
        catalogue.configFileModes = c.modes;
        // The sink and transcript are cleared after the start, so only the action's own messages
        // and commands are compared.
        sink.Clear();
        if (scriptable)
            scriptable->ClearTranscript();

        const bool result =
            c.action == kRetrieve ? RetrieveConfigFiles(*installer) : SaveConfigFiles(*installer, c.texts);

        EXPECT_EQ(result, c.result);
        std::vector<std::string> messages;
        for (const RecordingSink::Message& m : sink.messages)
            messages.push_back(std::to_string(m.kind) + ": " + m.text);
        std::vector<std::string> expectedMessages;
        for (const std::string& m : c.messages)
            expectedMessages.push_back(Replaced(m, "{root}", root.string()));
        EXPECT_EQ(messages, expectedMessages);
        std::vector<std::string> contents;
        for (const ConfigFile& file : catalogue.configFiles)
            contents.push_back(file.contents);
        EXPECT_EQ(contents, c.contents);
        for (const auto& [relative, bytes] : c.after)
            EXPECT_EQ(ReadFile(root / relative), bytes) << relative;
        for (const auto& [relative, mode] : c.modesAfter)
            EXPECT_EQ(static_cast<unsigned>(fs::status(root / relative).permissions()), mode) << relative;
        if (c.transfers) {
            EXPECT_EQ(Transfers(scriptable->Transcript()), *c.transfers);
        }
        // A path such as "..\outside.php" from shop would land directly under the root. No case
        // may leave a file there.
        EXPECT_FALSE(fs::exists(root / "outside.php"));
        // The password must never appear in the log, whether the login succeeded or failed.
        EXPECT_EQ(LogText().find(c.password), std::string::npos);
    }
}

}  // namespace
