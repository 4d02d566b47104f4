// What the actions page would show, written to a terminal: the task of each
// step, one progress line made of the very texts the page shows (file,
// bytes, speed, times), the questions with the answers given, and the
// messages. Used on the main thread only.
#pragma once

#include "engine/ProgressText.h"

#include <optional>
#include <ostream>
#include <string>

class TerminalView {
public:
    // `redraw` rewrites the progress line in place (a terminal); otherwise
    // progress lines follow each other, fewer of them.
    TerminalView(std::ostream& out, bool redraw) : out_(out), redraw_(redraw) {}

    void Step(int code);
    // Returns the speed to hand to the workers, when the page would.
    std::optional<int> Progress(const TransferProgress& report);
    void Task(const std::string& task);
    void Question(const std::string& text, bool answer);
    void Message(const std::string& text);
    // Shows a progress state held back by the rate limit and ends the line.
    void EndProgress();

private:
    // The page's texts, each kept until a step or report replaces it.
    struct Texts {
        std::string stepLabel, step, currentLabel, currentText, overallLabel, overallText;
        std::string speed, elapsed, remaining;
        bool showProgressTexts = true, showSpeedAndTimes = true, showFileProgress = true, showOverallProgress = true;
    };

    std::string ProgressLine() const;
    void ShowProgressLine();
    void Say(const std::string& text);

    std::ostream& out_;
    const bool redraw_;
    Texts texts_;
    ProgressMemory memory_;
    int loaderAttempt_ = 0;
    bool lineOpen_ = false;  // a redrawn line without its line end
    bool pending_ = false;   // a state not shown yet
    ProgressClock::time_point lastShown_{};
};
