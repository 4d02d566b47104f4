// The configuration tool driven as a user drives it, on a local installation
// and on proftpd: the rows' states while the files are read, edited and
// saved, Launch and Close with unsaved edits, a save that fails, a refused
// FTP password, and the mark the installation gets once every file is
// configured.
#include "app/InstallationOperations.h"
#include "configurator/Configurator.h"
#include "configurator/Editor.h"
#include "engine/Translate.h"
#include "package/FileDigest.h"
#include "tests/common/LoopbackServers.h"
#include "tests/common/OwnedFiles.h"
#include "tests/common/gui/GuiTest.h"
#include "tests/engine/LocalInstallKit.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/wizard/MessageBoxScript.h"
#include "wizard/HttpAuthDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

using namespace kit;
using Tool = CConfigurator;
using Login = CHTTPAuthDlg;

const std::string kShipped = ReadFile(kSampleApp + "/config.php");
const std::string kEdited = kShipped + "$shop_name = 'Edited Shop';\n";
const std::string kShippedDb = "<?php $db = 'localhost';\n";
const std::string kConfiguredDb = "<?php $db = 'db.example.invalid';\n";
const std::string kPassword = "Pw-for-the-tool-4711";
const std::string kToolTitle = "Demo Shop Configuration";

// Holds actions 8 and 9 at their start while a test looks at the busy window.
class HeldOperations : public InstallationOperations {
public:
    using InstallationOperations::InstallationOperations;

    // Runs on the worker thread that reads the files: it blocks in Pass until no hold is set, then
    // does the real read, so a test can inspect the window while the rows still show their busy
    // state.
    bool RetrieveConfigFiles(InstallerWorkerThread& worker) override {
        Pass();
        return InstallationOperations::RetrieveConfigFiles(worker);
    }
    // Like RetrieveConfigFiles, but for the save; while held, the rows stay at their saving state
    // and the tool's controls stay disabled.
    bool SaveConfigFiles(InstallerWorkerThread& worker) override {
        Pass();
        return InstallationOperations::SaveConfigFiles(worker);
    }

    // Only sets the flag; a worker that is already past Pass keeps going, so a test calls this
    // before the action starts (before RunConfigurator or before the Click).
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    // The flag is cleared under the lock, and waiters are woken after the lock is dropped. Calling
    // it again, or with no hold set, does nothing harmful, which TearDown and the Launch test both
    // rely on.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    // The predicate is checked under the lock, so a Release that lands before the wait begins is
    // not lost.
    void Pass() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }

    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_; set by the test thread and read by the worker thread.
    bool held_ = false;
};

// Reads the state column of every row from top to bottom, for example {"unconfigured",
// "configured"} for the two files that Prepare places.
std::vector<std::string> States(const wxWindow& tool) {
    const auto* list = gui::Find<wxListCtrl>(tool, Tool::kIdList);
    std::vector<std::string> states;
    for (long row = 0; row < list->GetItemCount(); ++row)
        states.push_back(list->GetItemText(row, Tool::kColumnState).utf8_string());
    return states;
}

// The control is looked up among all of the tool's descendants by id; the tests pass only ids that
// the tool has.
bool Enabled(const wxWindow& tool, int id) { return tool.FindWindow(id)->IsEnabled(); }

// Waits until the tool takes input again: the action it ran has ended.
bool Idle(const wxWindow& tool) {
    // Close is disabled while an action runs, so Close being enabled again means the action has
    // ended. This returns false if that does not happen within WaitUntil's default limit.
    return gui::WaitUntil([&] { return Enabled(tool, Tool::kIdClose); });
}

// The first static box among the tool's direct children gives the group caption, which names a
// local or FTP target. Empty when there is no box.
std::string GroupLabel(const wxWindow& tool) {
    for (const wxWindow* child : tool.GetChildren())
        if (const auto* box = dynamic_cast<const wxStaticBox*>(child))
            return box->GetLabel().utf8_string();
    return {};
}

// Double-clicks the row; `inEditor` runs in the editor that opens.
void Edit(const wxWindow& tool, long row, std::function<void(wxDialog&)> inEditor) {
    // The script is queued first because handling the activation opens the editor's modal loop
    // before this call returns. The editor is a different dialog from the tool, so it gets its own
    // script.
    gui::OnNextModal(std::move(inEditor));
    auto* list = gui::Find<wxListCtrl>(tool, Tool::kIdList);
    // A double click reaches the tool as an item-activated event from the list with the row index;
    // sending it directly skips mouse input.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, Tool::kIdList);
    activated.SetEventObject(list);
    activated.SetIndex(row);
    list->HandleWindowEvent(activated);
}

// Replaces the whole text of the row's file and confirms with OK, which leaves that row "unsaved".
void EditTo(const wxWindow& tool, long row, const std::string& text) {
    Edit(tool, row, [text](wxDialog& editor) {
        gui::SetText(editor, CEditor::kIdText, text);
        gui::Click(editor, CEditor::kIdOk);
    });
}

// Two copies of the same state, one for each of the two files that Prepare sets up.
const std::vector<std::string> kAll(const char* state) { return {state, state}; }

class ConfiguratorTest : public LocalInstallTest {
protected:
    // A worker still blocked in Pass is released first, so the installer can finish. Leftover
    // scripts fail the test and are then dropped, so they cannot run on a later test's dialog.
    void TearDown() override {
        if (held)
            held->Release();
        EXPECT_EQ(gui::PendingModalScripts(), 0);
        gui::ForgetModalScripts();
        LocalInstallTest::TearDown();
    }

    // A local installation with two configuration files: the sample's
    // config.php as shipped and conf\db.php configured.
    void StartLocal() {
        // Prepare has to run after Start, because it installs its operations into the installer
        // that Start sets up.
        Start(target);
        Prepare(target);
    }

    void StartOnFtp(const DaemonFtpServer& ftp, const std::string& password) {
        StartRemote(ftp.Settings(), password);
        Prepare(ftp.Home());
    }

    // Paths are relative to root, which is the target folder for a local run or the FTP home for
    // an FTP run.
    std::string OnTarget(const std::string& relative) const { return ReadFile((root / relative).string()); }
    std::string Opened() const { return ReadFile(dir / "opened.txt"); }
    // The settings file is found under dir/config because settingsHome_ points XDG_CONFIG_HOME
    // there.
    bool MarkedConfigured() const {
        return ReadFile(dir / "config/telvane/settings").find("product_configured=1") != std::string::npos;
    }

    // Owned through this->operations; installer->operations holds only this raw pointer.
    HeldOperations* held = nullptr;
    fs::path root;  // holds the package folder

private:
    void Prepare(const fs::path& into) {
        root = into;
        // Every action of this installer goes through HeldOperations, so Hold can pause reading
        // and saving.
        auto operations = std::make_unique<HeldOperations>(*installer);
        held = operations.get();
        installer->operations = held;
        this->operations = std::move(operations);
        // A second file is added to the catalogue. Its digest is that of kShippedDb, but the file
        // placed on disk holds kConfiguredDb, and the tests expect this row to read "configured".
        catalogue.configFiles.push_back({"conf\\db.php", ""});
        catalogue.configFileDigests.push_back(Md5Hex(kShippedDb));
        catalogue.configFileModes.push_back("");
        // Clears the files of an earlier run in the same test (the loops call StartLocal once per
        // case) before placing fresh copies.
        fs::remove_all(root / "shop");
        PlaceAsOwner(root, {{"shop/config.php", kShipped}, {"shop/conf/db.php", kConfiguredDb}});
        // Opened() then starts empty, so each launch or help check sees only what this run opened.
        fs::remove(dir / "opened.txt");
    }

    const ScopedEnv settingsHome_{"XDG_CONFIG_HOME", (dir.path() / "config").c_str()};
    // The tests read what Help and Launch opened from this file.
    const ScopedEnv openLog_{"KS_OPEN_LOG", (dir.path() / "opened.txt").c_str()};
};

TEST_F(ConfiguratorTest, RowsFollowReadingEditingAndSaving) {
    StartLocal();
    // Held before RunConfigurator, so the first script sees the rows while their files are still
    // being read.
    held->Hold();
    gui::OnNextModal([&](wxDialog& tool) {
        EXPECT_EQ(tool.GetTitle().utf8_string(), kToolTitle);
        EXPECT_TRUE(tool.GetIcon().IsOk());
        EXPECT_EQ(States(tool), kAll("downloading..."));
        for (const int id : {Tool::kIdList, Tool::kIdSave, Tool::kIdLaunch, Tool::kIdClose})
            EXPECT_FALSE(Enabled(tool, id)) << id;
        EXPECT_EQ(GroupLabel(tool), "Install Folder");
        const std::string texts = gui::AllTexts(tool);
        EXPECT_NE(texts.find("Target:\n" + target.string() + "/\n"), std::string::npos) << texts;
        EXPECT_EQ(texts.find("User:"), std::string::npos) << texts;
        // The read may go on only after the checks of the busy window are done.
        held->Release();
        ASSERT_TRUE(Idle(tool));
        EXPECT_EQ(States(tool), (std::vector<std::string>{"unconfigured", "configured"}));
        EXPECT_FALSE(Enabled(tool, Tool::kIdSave));
        // Launch stays disabled while no web server is set for the installation; the Launch test
        // turns one on.
        EXPECT_FALSE(Enabled(tool, Tool::kIdLaunch));  // no web server
        gui::Click(tool, Tool::kIdHelp);
        EXPECT_NE(Opened().find("/kvx/index.php?page=configure&type=local"), std::string::npos) << Opened();

        // Cancel has to discard the typed text, so the states checked next are unchanged.
        Edit(tool, 0, [](wxDialog& editor) {
            EXPECT_EQ(editor.GetTitle(), "Editor");
            EXPECT_EQ(gui::TextOf(editor, CEditor::kIdText), kShipped);
            EXPECT_TRUE(editor.FindWindow(CEditor::kIdText)->GetFont().IsFixedWidth());
            gui::SetText(editor, CEditor::kIdText, "thrown away");
            gui::Click(editor, CEditor::kIdCancel);
        });
        EXPECT_EQ(States(tool), (std::vector<std::string>{"unconfigured", "configured"}));
        EditTo(tool, 0, kEdited);
        EXPECT_EQ(States(tool), (std::vector<std::string>{"unsaved", "configured"}));
        EXPECT_TRUE(Enabled(tool, Tool::kIdSave));

        // Held before Save, so right after the click the rows read "saving..." and the list and
        // Close are disabled.
        held->Hold();
        gui::Click(tool, Tool::kIdSave);
        EXPECT_EQ(States(tool), kAll("saving..."));
        EXPECT_FALSE(Enabled(tool, Tool::kIdList));
        EXPECT_FALSE(Enabled(tool, Tool::kIdClose));
        held->Release();
        ASSERT_TRUE(Idle(tool));
        EXPECT_EQ(States(tool), kAll("configured"));
        EXPECT_FALSE(Enabled(tool, Tool::kIdSave));
        EXPECT_EQ(OnTarget("shop/config.php"), kEdited);
        gui::Click(tool, Tool::kIdClose);  // nothing unsaved: no question
    });
    // The tool's modal loop runs inside this call, and the queued script drives it to the end.
    // stepDone[4] and the mark show that the installation was configured.
    EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_OK);
    EXPECT_TRUE(installer->stepDone[4]);
    EXPECT_TRUE(MarkedConfigured());
    // Row 1 was never edited, so its file still holds kConfiguredDb.
    EXPECT_EQ(OnTarget("shop/conf/db.php"), kConfiguredDb);
}

TEST_F(ConfiguratorTest, LaunchWithUnsavedEditsAsksToSaveFirst) {
    const std::string question = "A configuration file has not been saved to the server.\nSave file before launch?";
    const std::string address = "http://127.0.0.1/site/shop/index.php\n";
    for (const int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes: saved, then opened" : "No: opened at once");
        StartLocal();
        // A web address lets Launch open the shop's index.php under that address.
        installer->SetUseWebServer(true);
        installer->SetWebAddress("http://127.0.0.1/site/");
        std::vector<AskedBox> asked;
        gui::OnNextModal([&](wxDialog& tool) {
            ASSERT_TRUE(Idle(tool));
            EXPECT_TRUE(Enabled(tool, Tool::kIdLaunch));
            EditTo(tool, 0, kEdited);
            // With a Yes answer, the save that Launch starts waits here, so the test can check
            // that nothing was opened before the save ends.
            held->Hold();
            AnswerNextBox(asked, answer);
            gui::Click(tool, Tool::kIdLaunch);
            if (answer == wxID_YES) {
                EXPECT_EQ(Opened(), "");
                EXPECT_EQ(States(tool), kAll("saving..."));
                held->Release();
                EXPECT_TRUE(gui::WaitUntil([&] { return !Opened().empty(); }));
            }
            // A No answer starts no save, so this Release, like a repeated one after Yes, only
            // clears the flag.
            held->Release();
            EXPECT_EQ(Opened(), address);
            EXPECT_EQ(OnTarget("shop/config.php"), answer == wxID_YES ? kEdited : kShipped);
            ASSERT_TRUE(Idle(tool));
            // After No, the edit is still unsaved, so Close asks the save question and gets No.
            if (answer == wxID_NO)
                AnswerNextBox(asked, wxID_NO);  // leave without saving
            gui::Click(tool, Tool::kIdClose);
        });
        EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_OK);
        ASSERT_FALSE(asked.empty());
        // The first box is always the launch question; a second one, after No, is the close
        // question.
        EXPECT_EQ(asked[0], (AskedBox{"Demo Shop Setup", question}));
    }
}

struct CloseCase {
    const char* what;
    // The i-th answer is given to the save question at the i-th Close. A Cancel keeps the tool
    // open, so the next Close asks again.
    std::vector<int> answers;  // to the save question, one per Close
    bool viaTitleBar = false;  // the window's own close button rather than Close
    bool saveFails = false;    // then "Retry?" follows; Yes once the file can be written again
    // The answer to "Retry?"; it is only used when saveFails is set.
    int retry = wxID_NO;
    int result = wxID_OK;
    // Left unset when the file's path is still a folder at the end, so there is nothing to read.
    std::optional<std::string> onDisk = std::nullopt;
    bool configured = false;
};

TEST_F(ConfiguratorTest, CloseWithUnsavedEditsAsksToSave) {
    const CloseCase cases[] = {
        {.what = "No ends without saving", .answers = {wxID_NO}, .onDisk = kShipped},
        {.what = "Yes saves, then ends", .answers = {wxID_YES}, .onDisk = kEdited, .configured = true},
        {.what = "Cancel stays, and the next Close asks again", .answers = {wxID_CANCEL, wxID_NO}, .onDisk = kShipped},
        {.what = "the title bar's close button asks the same",
         .answers = {wxID_CANCEL, wxID_YES},
         .viaTitleBar = true,
         .onDisk = kEdited,
         .configured = true},
        {.what = "a failed save not retried ends cancelled",
         .answers = {wxID_YES},
         .saveFails = true,
         .retry = wxID_NO,
         .result = wxID_CANCEL},
        {.what = "a failed save retried",
         .answers = {wxID_YES},
         .saveFails = true,
         .retry = wxID_YES,
         .onDisk = kEdited,
         .configured = true},
    };
    // The question asked at every Close while an edit is unsaved.
    const AskedBox saveQuestion{kToolTitle,
                                "A configuration file has been edited locally\nbut not saved to the server.\n\nSave "
                                "data before exiting?"};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartLocal();
        const fs::path file = target / "shop/config.php";
        std::vector<AskedBox> asked;
        gui::OnNextModal([&](wxDialog& tool) {
            ASSERT_TRUE(Idle(tool));
            EditTo(tool, 0, kEdited);
            if (c.saveFails) {
                // The file is replaced by a folder of the same name, so opening it for writing
                // fails.
                fs::remove(file);
                fs::create_directory(file);
            }
            for (const int answer : c.answers) {
                AnswerNextBox(asked, answer);
                if (answer == wxID_YES && c.saveFails)
                    AnswerNextBox(asked, c.retry, [&] { fs::remove(file); });
                if (c.viaTitleBar)
                    tool.Close();
                else
                    gui::Click(tool, Tool::kIdClose);
            }
        });
        EXPECT_EQ(RunConfigurator(nullptr, *installer), c.result);

        // One save question for each Close, and then the Retry question when the save fails.
        std::vector<AskedBox> expected(c.answers.size(), saveQuestion);
        if (c.saveFails)
            expected.push_back(
                {kToolTitle, "Unable to open configuration file for writing at:\n" + file.string() + "\n\nRetry?"});
        EXPECT_EQ(asked, expected);
        if (c.onDisk) {
            EXPECT_EQ(ReadFile(file.string()), *c.onDisk);
        }
        EXPECT_EQ(installer->stepDone[4], c.configured);
        EXPECT_EQ(MarkedConfigured(), c.configured);
        // Removes the mark left by this case, so the next case starts unmarked.
        fs::remove_all(dir.path() / "config");
    }
}

TEST_F(ConfiguratorTest, APackageWithoutConfigurationFilesIsConfigured) {
    StartLocal();
    // The catalogue is emptied after Start but before the tool runs, so the tool finds no files to
    // list.
    catalogue.configFiles.clear();
    catalogue.configFileDigests.clear();
    catalogue.configFileModes.clear();
    gui::OnNextModal([](wxDialog& tool) {
        ASSERT_TRUE(Idle(tool));
        EXPECT_EQ(gui::Find<wxListCtrl>(tool, Tool::kIdList)->GetItemCount(), 0);
        gui::Click(tool, Tool::kIdClose);
    });
    EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_OK);
    EXPECT_TRUE(installer->stepDone[4]);
}

// The login prompt's script: checks its FTP form, types `password` (or cancels).
void AnswerLogin(std::optional<std::string> password, const std::string& shownPassword) {
    // The user field shows the FTP account and cannot be edited. The password field starts with
    // the password the installer holds at that moment.
    gui::OnNextModal([password, shownPassword](wxDialog& login) {
        EXPECT_EQ(login.GetId(), Tool::kIdLogin);
        EXPECT_EQ(login.GetTitle().utf8_string(), "Demo Shop Setup");
        EXPECT_EQ(gui::TextOf(login, Login::kIdUser), "ksuser");
        EXPECT_FALSE(gui::Find<wxTextCtrl>(login, Login::kIdUser)->IsEditable());
        EXPECT_EQ(gui::TextOf(login, Login::kIdPassword), shownPassword);
        // Cancelling answers the prompt without a password.
        if (!password)
            return gui::Click(login, Login::kIdCancel);
        gui::SetText(login, Login::kIdPassword, *password);
        gui::Click(login, Login::kIdOk);
    });
}

TEST_F(ConfiguratorTest, OverFtpARefusedPasswordIsAskedForAgain) {
    const DaemonFtpServer ftp(FtpDaemon::Proftpd, kPassword);
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    // The wrong password makes the server refuse the first login, and the tool then prompts for a
    // password.
    StartOnFtp(ftp, "not-the-password");
    held->Hold();  // nothing is refused before the tool's script runs
    gui::OnNextModal([&](wxDialog& tool) {
        EXPECT_EQ(GroupLabel(tool), "FTP Settings");
        const std::string texts = gui::AllTexts(tool);
        EXPECT_NE(texts.find("User:\nksuser\nTarget:\nftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/\n"),
                  std::string::npos)
            << texts;
        // Queued before the release, so the prompt that the refused login opens finds its script
        // waiting.
        AnswerLogin(kPassword, "not-the-password");
        held->Release();
        ASSERT_TRUE(Idle(tool));
        EXPECT_EQ(States(tool), (std::vector<std::string>{"unconfigured", "configured"}));
        // The password typed at the prompt is kept for later connections.
        EXPECT_EQ(installer->ftpPassword, kPassword);
        gui::Screenshot(tool, "configurator-ftp");

        // The account's password changed while the tool was open.
        EditTo(tool, 0, kEdited);
        // The server still wants kPassword, so the save is refused and prompts again, showing this
        // value.
        installer->ftpPassword = "changed-meanwhile";
        AnswerLogin(kPassword, "changed-meanwhile");
        gui::Click(tool, Tool::kIdSave);
        ASSERT_TRUE(Idle(tool));
        EXPECT_EQ(States(tool), kAll("configured"));
        gui::Click(tool, Tool::kIdClose);
    });
    EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_OK);
    EXPECT_EQ(OnTarget("shop/config.php"), kEdited);
    EXPECT_TRUE(installer->stepDone[4]);
    std::string log;
    installer->log.ReadAll(log);
    // The password typed at the prompt must not appear in the installer's log.
    EXPECT_EQ(log.find(kPassword), std::string::npos);
}

// Over FTP a save goes on to the next file after one failed, and reports
// each failure; the user is asked once for the whole save, and one new save
// runs after Yes.
TEST_F(ConfiguratorTest, OverFtpASaveThatFailsForEveryFileAsksOnce) {
    const DaemonFtpServer ftp(FtpDaemon::Proftpd, kPassword);
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    StartOnFtp(ftp, kPassword);
    const std::vector<fs::path> files = {ftp.Home() / "shop/config.php", ftp.Home() / "shop/conf/db.php"};
    std::vector<AskedBox> asked;
    gui::OnNextModal([&](wxDialog& tool) {
        ASSERT_TRUE(Idle(tool));
        EditTo(tool, 0, kEdited);
        EditTo(tool, 1, kShippedDb + "// edited\n");
        // The account may no longer write them.
        for (const fs::path& file : files) {
            // Owned by root and read-only, the files cannot be written by the FTP account, so both
            // uploads fail.
            ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
            fs::permissions(file, fs::perms(0444));
        }
        // The Yes answer makes the files writable again before the new save runs.
        AnswerNextBox(asked, wxID_YES, [&] {
            for (const fs::path& file : files)
                fs::permissions(file, fs::perms(0666));
        });
        // Queued only to catch a second question; the asked.size() check below fails the test if
        // it is used.
        AnswerNextBox(asked, wxID_NO);  // a second question, which must not come
        gui::Click(tool, Tool::kIdSave);
        // Waits for the save that follows Yes to leave both rows configured, not just for the tool
        // to take input again.
        ASSERT_TRUE(gui::WaitUntil([&] { return Enabled(tool, Tool::kIdClose) && States(tool) == kAll("configured"); }));
        // Whatever the first save still reported is handled by now.
        installer->WaitForWorkers();
        wxTheApp->ProcessPendingEvents();
        // The close is skipped if a late report has already ended the tool.
        if (tool.IsModal())
            gui::Click(tool, Tool::kIdClose);
    });
    EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_OK);
    // Drops the unused No script, which would otherwise make TearDown's pending check fail.
    gui::ForgetModalScripts();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, kToolTitle);
    // One box reports the failures of every file together.
    EXPECT_TRUE(asked[0].text.starts_with("There was an error saving the configuration files:\n")) << asked[0].text;
    EXPECT_TRUE(asked[0].text.ends_with("\n\nRetry?")) << asked[0].text;
    EXPECT_EQ(OnTarget("shop/config.php"), kEdited);
    EXPECT_EQ(OnTarget("shop/conf/db.php"), kShippedDb + "// edited\n");
}

TEST_F(ConfiguratorTest, OverFtpACancelledPasswordPromptClosesTheTool) {
    const DaemonFtpServer ftp(FtpDaemon::Proftpd, kPassword);
    ASSERT_TRUE(ftp.IsRunning()) << ftp.Log();
    StartOnFtp(ftp, "not-the-password");
    // The prompt can only come after the release, by which point its script is queued.
    held->Hold();
    gui::OnNextModal([&](wxDialog&) {
        AnswerLogin(std::nullopt, "not-the-password");
        held->Release();
    });
    // Cancelling the password prompt ends the tool with Cancel. The step is not done, and the
    // stored password stays the wrong one.
    EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_CANCEL);
    EXPECT_FALSE(installer->stepDone[4]);
    EXPECT_EQ(installer->ftpPassword, "not-the-password");
}

TEST_F(ConfiguratorTest, Screenshots) {
    // Runs once in English and once in German; the suffix keeps the two sets of screenshots apart.
    gui::InEachInterfaceLanguage([&](const std::string& suffix) {
        StartLocal();
        held->Hold();
        gui::OnNextModal([&](wxDialog& tool) {
            gui::Screenshot(tool, "configurator-downloading" + suffix);
            held->Release();
            ASSERT_TRUE(Idle(tool));
            Edit(tool, 0, [&](wxDialog& editor) {
                gui::SetText(editor, CEditor::kIdText, kEdited);
                gui::Screenshot(editor, "editor" + suffix);
                gui::Click(editor, CEditor::kIdOk);
            });
            // State names are compared through Tr, so the check holds in both languages.
            EXPECT_EQ(States(tool), (std::vector<std::string>{Tr("unsaved"), Tr("configured")}));
            gui::Screenshot(tool, "configurator" + suffix);
            std::vector<AskedBox> asked;
            // After No, the tool closes with the edit still unsaved.
            AnswerNextBox(asked, wxID_NO);
            gui::Click(tool, Tool::kIdClose);
        });
        EXPECT_EQ(RunConfigurator(nullptr, *installer), wxID_OK);
        });
}

TEST(EditorTest, GivesBackTheTextInTheFormItCameIn) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> typed;
        std::string back;
    };
    // The text read back has to match the bytes loaded, line ends included, unless the user typed
    // characters that only UTF-8 can hold; then the text comes back as UTF-8.
    const Case cases[] = {
        {"CR LF line ends", "<?php\r\n$a = 1;\r\n", std::nullopt, "<?php\r\n$a = 1;\r\n"},
        {"UTF-8", "$name = 'Gr\xc3\xbc\xc3\x9f" "e';\n", std::nullopt, "$name = 'Gr\xc3\xbc\xc3\x9f" "e';\n"},
        {"Latin-1 byte for byte", "$name = 'caf\xe9';\n", std::nullopt, "$name = 'caf\xe9';\n"},
        {"Latin-1 with a character only UTF-8 holds", "caf\xe9", "caf\xc3\xa9 \xe2\x82\xac",
         "caf\xc3\xa9 \xe2\x82\xac"},
        {"empty", "", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate editor with no parent, shown by ShowModal, with nothing of the installation
        // around it.
        CEditor editor(nullptr, wxID_ANY, "Editor", wxSize(800, 500));
        editor.SetText(c.text);
        gui::OnNextModal([&](wxDialog& shown) {
            if (c.typed)
                gui::SetText(shown, CEditor::kIdText, *c.typed);
            gui::Click(shown, CEditor::kIdOk);
        });
        EXPECT_EQ(editor.ShowModal(), wxID_OK);
        EXPECT_EQ(editor.Text(), c.back);
    }
}

TEST(EditorTest, TheTextGrowsWithTheWindow) {
    CEditor editor(nullptr, wxID_ANY, "Editor", wxSize(800, 500));
    // One long line followed by many line ends fills the editor in both directions.
    editor.SetText(std::string(2000, 'x') + "\n" + std::string(500, '\n'));
    gui::OnNextModal([](wxDialog& shown) {
        wxWindow* text = shown.FindWindow(CEditor::kIdText);
        const wxSize before = text->GetSize();
        // The dialog is made 200 by 150 larger, and the text field must grow by at least that much
        // in each direction.
        shown.SetSize(shown.GetSize() + wxSize(200, 150));
        EXPECT_TRUE(gui::WaitUntil([&] {
            return text->GetSize().x >= before.x + 200 && text->GetSize().y >= before.y + 150;
        }));
        shown.Close();  // the title bar's close button
    });
    // Closing through the title bar ends the editor with Cancel.
    EXPECT_EQ(editor.ShowModal(), wxID_CANCEL);
}

}  // namespace
