/*
 * Drives ActionSequence through a FakeHost that records each host call as a short text and answers
 * questions from a queue, then compares the recorded calls with the expected list. Tests call
 * Start, OnTaskDone and OnMessage, and after each step Take drains the record so the next
 * expectation sees only the new calls. Table-driven tests assign a fresh FakeHost to the fixture's
 * host for each case, while the same sequence object serves every case. A derived fixture installs
 * a translator that wraps each translated string in angle brackets, which shows which texts pass
 * through translation and which do not.
 */
#include "engine/ActionSequence.h"

#include "engine/Translate.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Gives the name used in the recorded "enable" and "disable" texts; the "?" is reached only for a
// value outside the three listed enumerators.
const char* ButtonName(WizardButton button) {
    switch (button) {
        case WizardButton::Cancel:
            return "Cancel";
        case WizardButton::Back:
            return "Back";
        case WizardButton::Next:
            return "Next";
    }
    return "?";
}

// Renders each step marker as '1' or '0' in order, so a set with only the first marker done reads
// "10000".
std::string MarksText(const StepMarks& marks) {
    std::string text;
    for (bool mark : marks)
        text += mark ? '1' : '0';
    return text;
}

// Records what the sequence does, in order, and answers from a script.
class FakeHost : public ActionSequenceHost {
public:
    // Every host call appends one entry here; tests compare the whole vector, so both order and
    // count matter.
    Calls calls;
    std::deque<bool> answers;  // Yes/No questions and the error dialog's Retry, in turn
    bool remote = true;
    int maxConnections = 5;
    // Starts with every marker false; a test preloads it to act as markers restored from an
    // earlier run.
    StepMarks stepDone{};
    // Start is expected to clear this flag; the server-error test sets it to see whether a failed
    // step takes the route that starts action 4.
    bool otherLoaderRouteDue = false;
    bool installIncomplete = false;

    void StartAction(int action) override { calls.push_back("start " + std::to_string(action)); }
    void ResumeAndStopWorker() override { calls.push_back("stop worker"); }
    bool AskYesNo(const std::string& question) override {
        calls.push_back("ask " + question);
        return NextAnswer();
    }
    void ShowWarning(const std::string& text) override { calls.push_back("warn " + text); }
    bool ShowErrorDialog(const ActionMessage& message) override {
        calls.push_back("error dialog " + message.text);
        return NextAnswer();
    }
    void Log(const std::string& text) override { calls.push_back("log " + text); }
    void ClearTexts() override { calls.push_back("clear texts"); }
    void ShowOnlyTask(const std::string& task) override { calls.push_back("only task " + task); }
    void ResetProgressBars() override { calls.push_back("reset bars"); }
    void EnableButton(WizardButton button, bool enabled) override {
        calls.push_back(std::string(enabled ? "enable " : "disable ") + ButtonName(button));
    }
    void AdvanceWizard() override { calls.push_back("advance"); }
    bool IsRemote() const override { return remote; }
    int MaxConnections() const override { return maxConnections; }
    void SetMaxConnections(int count) override { maxConnections = count; }
    StepMarks StepDone() const override { return stepDone; }
    // Storing also records the full marker text, so every OnTaskDone report shows up as a "store
    // marks" entry.
    void SetStepDone(const StepMarks& marks) override {
        stepDone = marks;
        calls.push_back("store marks " + MarksText(marks));
    }
    bool OtherLoaderRouteDue() const override { return otherLoaderRouteDue; }
    // Not recorded in calls; tests check the flag itself after Start.
    void ClearOtherLoaderRouteDue() override { otherLoaderRouteDue = false; }
    void SetInstallIncomplete() override {
        installIncomplete = true;
        calls.push_back("incomplete");
    }

private:
    // Running out of scripted answers fails the test and answers No, so a question the test did
    // not expect shows up as a failure.
    bool NextAnswer() {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question";
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The calls of the tidy step, shared by every case that ends by tidying up.
const Calls kTidy = {"only task Removing temporary files", "start 5"};

// Takes the first list by value and appends the second, so constant lists such as kTidy stay
// unchanged.
Calls Joined(Calls first, const Calls& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class ActionSequenceTest : public testing::Test {
protected:
    // Returns everything recorded so far and leaves the record empty for the next expectation.
    Calls Take() { return std::exchange(host.calls, {}); }

    FakeHost host;
    ActionSequence sequence{host};
};

TEST_F(ActionSequenceTest, TaskDoneReportsChainTheInstallationToTheCompletionPage) {
    struct Case {
        const char* name;
        bool remote;
        StepMarks restored;
        int firstAction;
        int firstDoneCode;
        const char* afterFirst;
        const char* atEnd;
    };
    const Case cases[] = {
        {"remote", true, {}, 0, 1, "10000", "10100"},
        {"local", false, {}, 1, 2, "10000", "10100"},
        // Markers restored from an earlier run: the worker skips its work and
        // reports at once; the other markers survive.
        {"remote, restored", true, {true, true, false, true, false}, 0, 1, "11010", "11110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = FakeHost{};
        host.remote = c.remote;
        host.stepDone = c.restored;
        host.otherLoaderRouteDue = true;

        sequence.Start();
        EXPECT_EQ(Take(), (Calls{"clear texts", "disable Next", "start " + std::to_string(c.firstAction)}));
        EXPECT_FALSE(host.otherLoaderRouteDue);

        const std::string afterFirst = std::string("store marks ") + c.afterFirst;
        const std::string atEnd = std::string("store marks ") + c.atEnd;
        // The first done code sets the first marker ("00000" becomes "10000"; a restored "11010"
        // stays so) and starts action 4; done 5 sets the third marker and starts 10, done 11
        // starts the tidy step and done 6 advances the wizard. Each report stores the marks first
        // and resets the bars last.
        sequence.OnTaskDone(c.firstDoneCode);
        EXPECT_EQ(Take(), (Calls{afterFirst, "start 4", "reset bars"}));
        sequence.OnTaskDone(5);
        EXPECT_EQ(Take(), (Calls{atEnd, "start 10", "reset bars"}));
        sequence.OnTaskDone(11);
        EXPECT_EQ(Take(), Joined(Joined({atEnd}, kTidy), {"reset bars"}));
        sequence.OnTaskDone(6);
        EXPECT_EQ(Take(), (Calls{atEnd, "advance", "reset bars"}));
        // Reaching the completion page this way never marks the installation incomplete.
        EXPECT_FALSE(host.installIncomplete);
    }
}

TEST_F(ActionSequenceTest, OtherTaskDoneReportsOnlyResetTheBars) {
    struct Case {
        int code;
        Calls calls;
    };
    const Case cases[] = {
        {3, {"store marks 00000", "enable Cancel", "reset bars"}},
        {4, {"store marks 00000", "enable Cancel", "reset bars"}},
        {7, {"store marks 00000", "reset bars"}},
    };
    // Neither host nor sequence is reset between these cases, so marks reading "00000" each time
    // shows that these codes set no marker; codes 3 and 4 also re-enable Cancel, 7 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        sequence.OnTaskDone(c.code);
        EXPECT_EQ(Take(), c.calls);
    }
}

TEST_F(ActionSequenceTest, UploadAndLocalErrorsAskToRetryOrTidyUp) {
    struct Case {
        int kind;
        bool yes;
        Calls calls;
    };
    // Kind 0 puts the upload sentence before the message text while kind 2 asks with the text
    // alone; both end with the Retry question.
    const std::string uploadQuestion = "ask Error uploading file to FTP server:\ndisk full\nRetry?";
    const std::string localQuestion = "ask disk full\nRetry?";
    const Case cases[] = {
        {0, true, {uploadQuestion, "start 0"}},
        {0, false, Joined({uploadQuestion, "incomplete"}, kTidy)},
        {2, true, {localQuestion, "start 1"}},
        {2, false, Joined({localQuestion, "incomplete"}, kTidy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.yes ? " yes" : " no"));
        host = FakeHost{};
        host.answers = {c.yes};
        // Yes restarts the failed action, 0 or 1; No marks the installation incomplete and goes to
        // the tidy step.
        sequence.OnMessage({c.kind, "disk full", true, false});
        EXPECT_EQ(Take(), c.calls);
        EXPECT_EQ(host.installIncomplete, !c.yes);
    }
}

TEST_F(ActionSequenceTest, ConnectionLimitHalvesTheConnectionsUntilOneThenAsks) {
    const std::string text = "421 Too many connections (5) from this IP";
    // Five connections are halved by integer division, 5 / 2 = 2; the worker is stopped, the drop
    // is logged and action 0 restarted. The next reply gives 2 / 2 = 1.
    sequence.OnMessage({240, text, false, false});
    EXPECT_EQ(Take(), (Calls{"stop worker", "log Too many FTP connections (5)... dropping to 2 connections\n",
                             "start 0"}));
    EXPECT_EQ(host.maxConnections, 2);

    sequence.OnMessage({240, text, false, false});
    EXPECT_EQ(Take(), (Calls{"stop worker", "log Too many FTP connections (2)... dropping to 1 connections\n",
                             "start 0"}));
    EXPECT_EQ(host.maxConnections, 1);

    // At one connection there is nothing left to halve, so the user is asked instead; Yes restarts
    // action 0 and the count stays 1.
    host.answers = {true};
    sequence.OnMessage({240, text, false, false});
    EXPECT_EQ(Take(), (Calls{"stop worker", "ask " + text + "\nRetry?", "start 0"}));
    EXPECT_EQ(host.maxConnections, 1);
}

TEST_F(ActionSequenceTest, OnlyAConnectionLimitReplyHalvesWithoutAsking) {
    struct Case {
        std::string text;
        int connections;
        int afterwards;
        Calls calls;
    };
    // Expected calls when the limit is halved from one count to the next without asking.
    auto halved = [](int from, int to) {
        return Calls{"stop worker",
                     "log Too many FTP connections (" + std::to_string(from) + ")... dropping to " +
                         std::to_string(to) + " connections\n",
                     "start 0"};
    };
    // Giving up after a connection error skips the tidy step.
    auto askedAndGivenUp = [](const std::string& text) {
        return Calls{"stop worker", "ask " + text + "\nRetry?", "incomplete", "advance"};
    };
    // A reply counts as a connection limit when it holds "too many" in any letter case or carries
    // the 421 code; "Connection refused" matches neither, and a matching reply at one connection
    // still asks. Halving 3 gives 1, and so does halving 2.
    const Case cases[] = {
        {"530 TOO MANY users logged in", 5, 2, halved(5, 2)},
        {"Sorry, Too Many Connections", 3, 1, halved(3, 1)},
        {"421 Service not available", 2, 1, halved(2, 1)},
        {"Connection refused", 5, 5, askedAndGivenUp("Connection refused")},
        {"421 Too many connections", 1, 1, askedAndGivenUp("421 Too many connections")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host = FakeHost{};
        host.maxConnections = c.connections;
        // Each case queues one No, so a case that asks gives up, while a case that halves never
        // reads the answer.
        host.answers = {false};
        sequence.OnMessage({240, c.text, false, false});
        EXPECT_EQ(host.maxConnections, c.afterwards);
        EXPECT_EQ(Take(), c.calls);
    }
}

TEST_F(ActionSequenceTest, PermissionErrorAsksToRetryOrGivesUp) {
    // The question is built from two fixed sentences, the server's reply and the Retry question.
    const std::string question = "ask An error was encountered while setting permissions on the FTP server.\n"
                                 "The server returned the following response:\n\n"
                                 "550 SITE CHMOD not understood\nRetry?";
    struct Case {
        bool yes;
        Calls calls;
    };
    // Giving up here marks the installation incomplete and advances the wizard without the tidy
    // step, unlike kinds 0 and 2.
    const Case cases[] = {
        {true, {"stop worker", question, "start 0"}},
        {false, {"stop worker", question, "incomplete", "advance"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes);
        host = FakeHost{};
        host.answers = {c.yes};
        sequence.OnMessage({241, "550 SITE CHMOD not understood", false, false});
        EXPECT_EQ(Take(), c.calls);
    }
}

TEST_F(ActionSequenceTest, ServerErrorRetriesInTheWorkerOrRestartsTheLoadersOrTidiesUp) {
    struct Case {
        const char* name;
        bool offerRetry;
        bool retryChosen;
        bool otherRouteDue;
        Calls then;
    };
    // Choosing Retry leaves the rest to the worker, so nothing follows the dialog; otherwise a
    // pending other loader route re-enables Cancel and Back and starts action 4, and without it
    // the installation is marked incomplete and tidied up.
    const Case cases[] = {
        {"retry chosen", true, true, true, {}},
        {"cancel, other route due", true, false, true, {"enable Cancel", "enable Back", "start 4"}},
        {"cancel at another point", true, false, false, Joined({"incomplete"}, kTidy)},
        // Without a Retry button the dialog's answer means nothing.
        {"no retry offered, other route due", false, true, true, {"enable Cancel", "enable Back", "start 4"}},
        {"no retry offered", false, true, false, Joined({"incomplete"}, kTidy)},
    };
    // Every case first disables all three wizard buttons and shows the dialog, whatever follows.
    const Calls shown = {"disable Cancel", "disable Back", "disable Next", "error dialog Loader upload failed"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = FakeHost{};
        host.otherLoaderRouteDue = c.otherRouteDue;
        host.answers = {c.retryChosen};
        // The fourth field tells whether the dialog offers Retry; when it is false the queued
        // answer is read but ignored.
        sequence.OnMessage({5, "Loader upload failed", true, c.offerRetry});
        EXPECT_EQ(Take(), Joined(shown, c.then));
    }
}

TEST_F(ActionSequenceTest, OtherMessagesAreShownAsWarnings) {
    sequence.OnMessage({7, "The web server could not be reached.", false, false});
    EXPECT_EQ(Take(), (Calls{"warn The web server could not be reached."}));
}

class TranslatedActionSequenceTest : public ActionSequenceTest {
protected:
    void SetUp() override {
        // Wraps every translated text in angle brackets so the expected calls show which parts
        // went through translation.
        SetTranslator([](const char* text) { return "<" + std::string(text) + ">"; });
    }
    // Putting back nullptr keeps the wrapping from reaching later tests.
    void TearDown() override { SetTranslator(nullptr); }
};

TEST_F(TranslatedActionSequenceTest, TranslatesSentencesButNeitherSeparatorsNorLogLines) {
    host.answers = {true};
    sequence.OnMessage({241, "550 denied", false, false});
    sequence.OnMessage({240, "421 Too many", false, false});
    sequence.OnTaskDone(11);
    // Fixed sentences come back wrapped, while the server reply, the newline before "Retry?", the
    // connection-limit log line and the marks pass untouched; the tidy task name is wrapped.
    EXPECT_EQ(Take(), (Calls{"stop worker",
                             "ask <An error was encountered while setting permissions on the FTP server.\n>"
                             "<The server returned the following response:\n\n>550 denied\n<Retry?>",
                             "start 0", "stop worker",
                             "log Too many FTP connections (5)... dropping to 2 connections\n", "start 0",
                             "store marks 00000", "only task <Removing temporary files>", "start 5",
                             "reset bars"}));
}

}  // namespace
