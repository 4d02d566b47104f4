// The actions page's sequence over the real local operations: which actions
// follow each other for a local installation, and how it ends.
#include "engine/ActionSequence.h"
#include "tests/engine/LocalInstallKit.h"

#include <variant>

namespace {

using namespace kit;

// Task-done reports and messages in the order the workers sent them.
class OrderedSink : public ProgressSink {
public:
    // OnStep and OnTransferProgress are left empty because the sequence is driven only by
    // task-done codes and messages, and those must reach it in the order the workers sent them.
    void OnStep(int) override {}
    void OnTransferProgress(int, int64_t, int64_t, int64_t, int64_t, int64_t, const std::string&, int, int) override {}
    // Codes and messages go into one vector of variants, so their relative order is kept when the
    // loop below replays them to the sequence.
    void OnTaskDone(int code) override { reports.emplace_back(code); }
    void OnMessage(int kind, const std::string& text, bool offerLog, bool offerRetry, int) override {
        reports.emplace_back(ActionMessage{kind, text, offerLog, offerRetry});
    }
    std::vector<std::variant<int, ActionMessage>> reports;
};

// Keeps the started actions for the test to run one after the other, as
// workers would; answers every question with No.
class ChainHost : public ActionSequenceHost {
public:
    // The overrides read and write the installer's own fields (maxConnections, stepDone,
    // testsDone), so whatever the sequence decides ends up in the same state the assertions read
    // afterwards.
    explicit ChainHost(Installer& installer) : installer_(installer) {}

    // Each started action is recorded twice: `started` keeps the full history for the final
    // comparison, while `pending` is a queue the test pops to run the actions one at a time.
    void StartAction(int action) override {
        started.push_back(action);
        pending.push_back(action);
    }
    void ResumeAndStopWorker() override {}
    bool AskYesNo(const std::string&) override { return false; }
    void ShowWarning(const std::string& text) override { shown.push_back(text); }
    // Error-dialog texts go into the same `shown` vector as warnings, so one comparison covers
    // every text the user would see. The "with web server" case expects exactly one such text.
    bool ShowErrorDialog(const ActionMessage& message) override {
        shown.push_back(message.text);
        return false;
    }
    void Log(const std::string& text) override { installer_.Log(text); }
    void ClearTexts() override {}
    void ShowOnlyTask(const std::string&) override {}
    void ResetProgressBars() override {}
    void EnableButton(WizardButton, bool) override {}
    // Only sets `finished`; every case expects it, which shows the sequence reached the completion
    // page.
    void AdvanceWizard() override { finished = true; }
    bool IsRemote() const override { return installer_.isRemote; }
    int MaxConnections() const override { return installer_.maxConnections; }
    void SetMaxConnections(int count) override { installer_.maxConnections = count; }
    StepMarks StepDone() const override { return installer_.stepDone; }
    void SetStepDone(const StepMarks& marks) override { installer_.stepDone = marks; }
    // The route flag is installer->testsDone[4], so clearing it here changes the installer itself.
    bool OtherLoaderRouteDue() const override { return installer_.testsDone[4]; }
    void ClearOtherLoaderRouteDue() override { installer_.testsDone[4] = false; }
    void SetInstallIncomplete() override { incomplete = true; }

    std::vector<int> started;
    std::deque<int> pending;
    std::vector<std::string> shown;
    bool finished = false;
    bool incomplete = false;

private:
    Installer& installer_;
};

// The cases differ only in the web-server setting. Without it, action 10 runs between 4 and 5, and
// the third step mark ends true. With it, action 10 is not started, the installation is marked
// incomplete, and one explanatory text is shown.
TEST_F(LocalInstallTest, LocalSequenceRunsToTheCompletionPage) {
    const struct {
        const char* name;
        bool useWebServer;
        std::vector<int> started;
        bool incomplete;
        StepMarks marks;
        std::vector<std::string> shown;
    } cases[] = {
        {"without web server", false, {1, 4, 10, 5}, false, {true, false, true, false, false}, {}},
        {"with web server", true, {1, 4, 5}, true, {true, false, false, false, false},
         {"Installing the Loaders needs the server layer's web server steps."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case installs into its own subfolder named after it, so the second case does not
        // start from the first case's output.
        const fs::path into = dir.path() / c.name;
        Start(into);
        catalogue.UtilityFile1 = {"ks-util.php", "<?php"};
        installer->SetUseWebServer(c.useWebServer);
        // The pre-install check runs before the OrderedSink is attached, so its reports are never
        // replayed to the sequence.
        Run(kActionPreInstallCheck);
        OrderedSink reports;
        installer->SetListener(&reports);
        ChainHost host(*installer);
        ActionSequence sequence(host);

        sequence.Start();
        // The cap of 10 rounds stops a sequence that keeps starting actions. The loop also ends as
        // soon as nothing is pending.
        for (int round = 0; round < 10 && !host.pending.empty(); ++round) {
            const int action = host.pending.front();
            host.pending.pop_front();
            Run(action);
            // std::exchange empties the collected reports before they are replayed, so each round
            // feeds the sequence only the reports of the action it just ran, and none twice.
            for (const auto& report : std::exchange(reports.reports, {})) {
                if (const int* code = std::get_if<int>(&report))
                    sequence.OnTaskDone(*code);
                else
                    sequence.OnMessage(std::get<ActionMessage>(report));
            }
        }

        EXPECT_EQ(host.started, c.started);
        EXPECT_TRUE(host.finished);
        EXPECT_EQ(host.incomplete, c.incomplete);
        EXPECT_EQ(installer->stepDone, c.marks);
        EXPECT_EQ(host.shown, c.shown);
        EXPECT_EQ(Tree(into / "shop"), Tree(kSampleApp));  // the work folders are gone
    }
}

}  // namespace
