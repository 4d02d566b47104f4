/*
 * Runs the real packer and the packaged launcher as shell commands, with FakeSetup as the
 * installer, and inspects what that installer recorded. Pack builds an installation file from the
 * sample manifest. TrailerOffset and WithOffset read and patch its little-endian trailer fields.
 * Launch runs the file with environment variables that send the fake installer's records to a
 * clean record folder and choose whether it signals and how it exits. The tests check where the
 * installer section sits, the arguments and preset the installer receives, the exit status passed
 * back, refused options and damaged trailers, and that the launcher's temporary area ends up
 * empty.
 */
#include "package/SectionTrailer.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Build-time macros supply the binary folder, the source folder and the fake installer's path.
const std::string kBin = std::string(KS_BINARY_DIR) + "/bin/";
const std::string kSample = std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json";
const std::string kFakeSetup = KS_FAKE_SETUP;

// Wraps text in single quotes for the shell, turning each ' into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Each NUL ends one argument, as FakeSetup writes them; empty text gives an empty vector.
std::vector<std::string> SplitAtNul(const std::string& text) {
    std::vector<std::string> parts;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Reads field `index` of the 16-byte trailer least significant byte first, so bytes 10 27 00 00
// give 0x2710 = 10000. Field 0 is where the installer section starts and field 1 where the
// description starts.
int32_t TrailerOffset(const std::string& file, int index) {
    const std::string bytes = ReadFile(file);
    const size_t at = bytes.size() - 16 + 4 * static_cast<size_t>(index);
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(value);
}

struct Outcome {
    int status = -1;
    std::string output;
    std::vector<std::string> argv;  // as the installer saw them; empty when it never ran
    std::string checks;
    // Set only when the installer was given a preset file and copied it.
    std::optional<std::string> preset;
};

class KsLaunchTest : public ::testing::Test {
protected:
    // Both folders must exist before a run: `temporary` becomes XDG_CACHE_HOME and `record`
    // receives the fake installer's files.
    KsLaunchTest() {
        fs::create_directories(temporary);
        fs::create_directories(record);
    }

    std::string Pack(const std::string& options, const std::string& packer = kBin + "ks-pack",
                     const std::string& name = "install.bin") {
        const std::string out = dir / name;
        // The output path is returned even when packing fails, so only the status expectation
        // reports a failure.
        const RunResult r = RunCommand(packer + " " + kSample + " -o " + out + " " + options + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.output;
        return out;
    }
    std::string PackWithFakeSetup() { return Pack("--setup " + kFakeSetup); }

    // A copy of `file` named `name`, with one trailer offset changed.
    std::string WithOffset(const std::string& file, int index, int32_t value, const std::string& name) {
        std::string bytes = ReadFile(file);
        const size_t at = bytes.size() - 16 + 4 * static_cast<size_t>(index);
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
        const std::string patched = dir.Write(name, bytes);
        // The patched copy gets owner read, write and execute so that Launch can run it as a
        // program.
        fs::permissions(patched, fs::perms::owner_all);
        return patched;
    }

    // Runs the installation file with its temporary folder in `temporary`.
    Outcome Launch(const std::string& installFile, const std::vector<std::string>& options,
                   const std::string& signal = "1", const std::string& exit = "0") {
        // Recreating the record folder keeps a previous case's argv or checks from being read when
        // the installer does not run this time.
        fs::remove_all(record);
        fs::create_directories(record);
        // XDG_CACHE_HOME moves the launcher's temporary area under `temporary`; the
        // KS_FAKE_SETUP_* variables set where the fake installer records, whether it releases the
        // semaphore and how it exits.
        std::string command = "XDG_CACHE_HOME=" + temporary + " KS_FAKE_SETUP_RECORD=" + record +
                              " KS_FAKE_SETUP_SIGNAL=" + signal + " KS_FAKE_SETUP_EXIT=" + exit + " " + installFile;
        for (const std::string& option : options)
            command += " " + Quote(option);
        const RunResult r = RunCommand(command + " 2>&1");
        Outcome outcome{r.status, r.output, SplitAtNul(ReadFile(record + "/argv")), ReadFile(record + "/checks"), {}};
        if (fs::exists(record + "/preset"))
            outcome.preset = ReadFile(record + "/preset");
        return outcome;
    }

    // Lists what remains in the launcher's shared area; each passing run is expected to leave
    // nothing there.
    std::vector<std::string> LeftInTemporary() const {
        std::vector<std::string> names;
        const fs::path base = fs::path(temporary) / "telvane-installer";
        if (!fs::exists(base))
            return names;  // the run failed before it needed a folder
        for (const auto& entry : fs::directory_iterator(base))
            names.push_back(entry.path().string());
        return names;
    }

    TempDir dir;
    const std::string temporary = dir / "tmp";
    const std::string record = dir / "record";
};

TEST_F(KsLaunchTest, InstallerSitsBetweenLauncherAndPackage) {
    const std::string file = PackWithFakeSetup();
    const int32_t setupStart = TrailerOffset(file, 0);
    const int32_t descriptionStart = TrailerOffset(file, 1);
    // The installer section starts right after the launcher, so its offset equals the launcher
    // binary's size, and the bytes up to the description offset are the fake installer verbatim.
    EXPECT_EQ(setupStart, static_cast<int32_t>(fs::file_size(kBin + "ks-launch")));
    EXPECT_EQ(ReadFile(file).substr(static_cast<size_t>(setupStart), static_cast<size_t>(descriptionStart - setupStart)),
              ReadFile(kFakeSetup));
    SectionTrailer trailer(file);
    ASSERT_TRUE(trailer.Read());
    EXPECT_EQ(trailer.descriptionOffset(), descriptionStart);
    EXPECT_EQ(trailer.Kind(), ArchiveKind::TarGz);
}

TEST_F(KsLaunchTest, PackerTakesTheInstallerBesideItOrNone) {
    const std::string lone = dir / "lone";
    fs::create_directories(lone);
    // A packer copied alone has no installer beside it, so both first offsets equal the launcher
    // size and the installer section is empty.
    fs::copy_file(kBin + "ks-pack", lone + "/ks-pack");
    const std::string packer = lone + "/ks-pack --launcher " + kBin + "ks-launch";
    const auto launcherSize = static_cast<int32_t>(fs::file_size(kBin + "ks-launch"));

    std::string file = Pack("", packer);
    EXPECT_EQ(TrailerOffset(file, 0), launcherSize);
    EXPECT_EQ(TrailerOffset(file, 1), launcherSize);

    // With a file named setup beside it, the packer embeds that file: the gap between the first
    // two offsets is its size.
    fs::copy_file(kFakeSetup, lone + "/setup");
    file = Pack("", packer);
    EXPECT_EQ(TrailerOffset(file, 0), launcherSize);
    EXPECT_EQ(TrailerOffset(file, 1) - launcherSize, static_cast<int32_t>(fs::file_size(kFakeSetup)));

    const RunResult missing =
        RunCommand(packer + " " + kSample + " -o " + (dir / "x.bin") + " --setup " + (dir / "absent") + " 2>&1");
    // An unreadable --setup path must fail with status 1 and leave no output file.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
    EXPECT_FALSE(fs::exists(dir / "x.bin"));
}

struct CommandLineCase {
    const char* what;
    std::vector<std::string> options;
    std::optional<std::string> preset;
};

TEST_F(KsLaunchTest, InstallerGetsTheCommandLineAndPreset) {
    // 1023 minus the 10 characters of "ftp-host " and the line break leaves 1013, so the preset
    // line is exactly 1023 characters; the refused case with 1014 reaches 1024.
    const std::string longHost(1023 - std::string("ftp-host \n").size(), 'h');
    // The preset lists keys in a fixed order whatever order they came in, keeps the last value
    // given, and stores values with their spaces and tabs.
    const CommandLineCase cases[] = {
        {"no options", {}, std::nullopt},
        {"every option, any order",
         {"--local-dir", "/var/www/html", "--http-url", "http://127.0.0.1:8080/shop", "--ftp-dir", "/www/shop dir",
          "--ftp-user", "u ser", "--ftp-host", "127.0.0.1"},
         "ftp-host 127.0.0.1\nftp-user u ser\nftp-dir /www/shop dir\nhttp-url http://127.0.0.1:8080/shop\n"
         "local-dir /var/www/html\n"},
        {"later option wins, value kept as given", {"--ftp-dir", "a", "--ftp-dir", " b = c\t"}, "ftp-dir  b = c\t\n"},
        {"longest line the installer reads whole", {"--ftp-host", longHost}, "ftp-host " + longHost + "\n"},
    };
    const std::string file = PackWithFakeSetup();
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = Launch(file, c.options);
        EXPECT_EQ(run.status, 0) << run.output;
        // The installer gets its own path, the canonical install-file path, "1" and "0", plus "-"
        // and a preset path when any option was given.
        ASSERT_EQ(run.argv.size(), c.preset ? 6u : 4u);
        const fs::path setup = run.argv[0];
        EXPECT_EQ(setup.filename(), "setup");
        EXPECT_EQ(setup.parent_path().parent_path(), fs::path(temporary) / "telvane-installer");
        EXPECT_EQ(run.argv[1], fs::canonical(file).string());
        EXPECT_EQ(run.argv[2], "1");
        EXPECT_EQ(run.argv[3], "0");
        // FakeSetup took the mode with stat: the installer's folder must be 700, and the preset
        // 600.
        EXPECT_NE(run.checks.find("folder 700\n"), std::string::npos) << run.checks;
        if (c.preset) {
            EXPECT_EQ(run.argv[4], "-");
            EXPECT_EQ(fs::path(run.argv[5]).parent_path(), setup.parent_path());
            EXPECT_EQ(run.preset, c.preset);
            EXPECT_NE(run.checks.find("preset 600\n"), std::string::npos) << run.checks;
        }
        EXPECT_TRUE(LeftInTemporary().empty());
    }
}

struct ExitCase {
    const char* signal;
    const char* exit;
    int status;
};

TEST_F(KsLaunchTest, WaitsForTheInstallerToEndAndReturnsItsStatus) {
    const ExitCase cases[] = {
        {"1", "0", 0}, {"0", "3", 3}, {"1", "5", 5}, {"1", "terminate", 128 + 15}, {"0", "terminate", 128 + 15},
    };
    const std::string file = PackWithFakeSetup();
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(std::string("signal ") + c.signal + ", exit " + c.exit);
        const Outcome run = Launch(file, {}, c.signal, c.exit);
        EXPECT_EQ(run.status, c.status) << run.output;
        // FakeSetup sleeps 300 ms after signalling, so this fails if the launcher deletes the
        // installer as soon as the semaphore is released.
        EXPECT_NE(run.checks.find("own-file-at-exit 1\n"), std::string::npos) << run.checks;
        EXPECT_TRUE(LeftInTemporary().empty());
    }
}

struct RefusedCase {
    const char* what;
    std::vector<std::string> options;
    const char* complaint;
};

TEST_F(KsLaunchTest, OptionsThePresetCannotCarryAreRefused) {
    const RefusedCase cases[] = {
        {"line break", {"--ftp-dir", "/www\nftp-host 10.0.0.1"}, "line break"},
        {"line too long", {"--ftp-host", std::string(1014, 'h')}, "longer"},
        {"password", {"--ftp-password", "secret"}, "unknown option"},
        {"no value", {"--ftp-user"}, "needs a value"},
        {"stray word", {"ftp-host"}, "unknown option"},
    };
    const std::string file = PackWithFakeSetup();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = Launch(file, c.options);
        // Status 2 marks a refused command line; the installer never runs, so argv stays empty.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << run.output;
        EXPECT_TRUE(run.argv.empty());
        EXPECT_TRUE(LeftInTemporary().empty());
    }
}

TEST_F(KsLaunchTest, FileWithoutAUsableInstallerFailsClearly) {
    const std::string carrying = PackWithFakeSetup();
    const int32_t descriptionStart = TrailerOffset(carrying, 1);
    const std::string lone = dir / "lone";
    fs::create_directories(lone);
    fs::copy_file(kBin + "ks-pack", lone + "/ks-pack");

    struct Case {
        const char* what;
        std::string file;
        const char* complaint;
    };
    // A first offset of 0 counts as no installer. A first offset past the description start, or a
    // description start of 2^30, counts as a damaged trailer. Each ends with status 1 before the
    // installer starts.
    const Case cases[] = {
        {"packed without one", Pack("--launcher " + kBin + "ks-launch", lone + "/ks-pack", "none.bin"),
         "carries no installer"},
        {"first offset 0, as before", WithOffset(carrying, 0, 0, "old.bin"), "carries no installer"},
        {"range backwards", WithOffset(carrying, 0, descriptionStart + 1, "backwards.bin"), "damaged trailer"},
        {"description past the end", WithOffset(carrying, 1, 1 << 30, "beyond.bin"), "damaged trailer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = Launch(c.file, {});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << run.output;
        EXPECT_TRUE(run.argv.empty());
        EXPECT_TRUE(LeftInTemporary().empty());
    }
}

}  // namespace

namespace {

TEST_F(KsLaunchTest, WithoutXdgCacheHomeTheRunLivesInAPrivateFolderBelowHome) {
    const std::string file = PackWithFakeSetup();
    const std::string home = dir / "home";
    fs::create_directories(home);
    // env -u removes XDG_CACHE_HOME, so the launcher has to fall back to HOME/.cache.
    const RunResult r = RunCommand("env -u XDG_CACHE_HOME HOME=" + home + " KS_FAKE_SETUP_RECORD=" + record +
                                   " KS_FAKE_SETUP_SIGNAL=1 KS_FAKE_SETUP_EXIT=0 " + file + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    const fs::path base = fs::path(home) / ".cache/telvane-installer";
    ASSERT_TRUE(fs::is_directory(base));
    // The base folder must be open to its owner only, mode 0700.
    EXPECT_EQ(fs::status(base).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(base));  // the run's own folder is gone
}

}  // namespace
