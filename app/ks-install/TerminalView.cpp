/*
 * Writes the installer's progress to an output stream as text instead of a page. Step and Progress
 * both merge the engine's optional texts into texts_ through Take, so a field missing from a
 * report keeps its last value. ProgressLine joins the kept texts into one line. Progress writes at
 * a limited rate and marks skipped states as pending. EndProgress runs before any other output,
 * shows what is pending and closes a line that was redrawn in place.
 */
#include "app/ks-install/TerminalView.h"

#include "engine/StepTexts.h"

#include "engine/Translate.h"

#include <chrono>
#include <vector>

namespace {

// A terminal redraws often enough to look alive; a log file gets a line a second.
constexpr std::chrono::milliseconds kRedrawEvery{100};
// Without redraw each shown state becomes a new line, so this slower interval keeps a log to about
// one line per second.
constexpr std::chrono::milliseconds kLineEvery{1000};

// An empty optional leaves kept unchanged, which is how a report updates only some of the texts.
template <typename T>
void Take(const std::optional<T>& shown, T& kept) {
    if (shown)
        kept = *shown;
}

std::string Labelled(const std::string& label, const std::string& text) {
    // A space goes between the two only when both are non-empty. For example, "File:" and "a.zip"
    // give "File: a.zip", and "File:" with an empty text gives "File:".
    return label.empty() || text.empty() ? label + text : label + " " + text;
}

}  // namespace

void TerminalView::Step(int code) {
    // Any open or pending progress line is finished before the step replaces texts and possibly
    // writes its task line.
    EndProgress();
    memory_ = MemoryAtStep(code, ProgressClock::now());
    const StepPresentation step = PresentStep(code, loaderAttempt_);
    // The attempt count is passed to PresentStep and taken back, so it carries from one step to
    // the next.
    loaderAttempt_ = step.loaderAttempt;
    Take(step.stepLabel, texts_.stepLabel);
    Take(step.step, texts_.step);
    Take(step.speed, texts_.speed);
    Take(step.elapsed, texts_.elapsed);
    Take(step.remaining, texts_.remaining);
    Take(step.currentText, texts_.currentText);
    Take(step.overallText, texts_.overallText);
    Take(step.currentLabel, texts_.currentLabel);
    Take(step.overallLabel, texts_.overallLabel);
    Take(step.showProgressTexts, texts_.showProgressTexts);
    Take(step.showSpeedAndTimes, texts_.showSpeedAndTimes);
    Take(step.showFileProgress, texts_.showFileProgress);
    Take(step.showOverallProgress, texts_.showOverallProgress);
    if (step.task)
        Task(*step.task);
}

std::optional<int> TerminalView::Progress(const TransferProgress& report) {
    const ProgressClock::time_point now = ProgressClock::now();
    const ProgressDisplay display = ComputeProgressDisplay(report, memory_, now);
    memory_ = display.memory;
    Take(display.fileLine, texts_.step);
    Take(display.fileLabel, texts_.stepLabel);
    Take(display.speed, texts_.speed);
    Take(display.elapsed, texts_.elapsed);
    Take(display.remaining, texts_.remaining);
    Take(display.currentText, texts_.currentText);
    Take(display.overallText, texts_.overallText);
    pending_ = true;
    // lastShown_ starts at the clock's zero time point, so the first report is normally shown at
    // once. With redraw, reports every 30 ms are shown about every fourth time.
    if (now - lastShown_ >= (redraw_ ? kRedrawEvery : kLineEvery)) {
        ShowProgressLine();
        lastShown_ = now;
    }
    // The speed is returned whether or not the line was written this time.
    return display.workerSpeed;
}

std::string TerminalView::ProgressLine() const {
    // The step part comes first. File and overall parts also need showProgressTexts. Speed,
    // elapsed and remaining come last as three parts. Empty parts are then skipped, and the rest
    // are joined with two spaces.
    std::vector<std::string> parts = {Labelled(texts_.stepLabel, texts_.step)};
    if (texts_.showProgressTexts && texts_.showFileProgress)
        parts.push_back(Labelled(texts_.currentLabel, texts_.currentText));
    if (texts_.showProgressTexts && texts_.showOverallProgress)
        parts.push_back(Labelled(texts_.overallLabel, texts_.overallText));
    if (texts_.showSpeedAndTimes)
        parts.insert(parts.end(), {texts_.speed, texts_.elapsed, texts_.remaining});
    std::string line;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        line += line.empty() ? part : "  " + part;
    }
    return line;
}

void TerminalView::ShowProgressLine() {
    pending_ = false;
    if (redraw_) {
        // The carriage return and erase sequence go back to the line start and clear it, so a
        // shorter new line leaves no tail of the old one.
        out_ << "\r\033[K" << ProgressLine() << std::flush;
        lineOpen_ = true;
    } else {
        out_ << ProgressLine() << '\n';
    }
}

void TerminalView::EndProgress() {
    if (pending_)
        ShowProgressLine();
    // After a redraw the cursor still sits at the end of the progress line, and this newline keeps
    // later text off it.
    if (lineOpen_)
        out_ << '\n';
    lineOpen_ = false;
}

void TerminalView::Task(const std::string& task) { Say(task); }

// The translated Yes or No follows the question on the same line.
void TerminalView::Question(const std::string& text, bool answer) { Say(text + " " + (answer ? Tr("Yes") : Tr("No"))); }

void TerminalView::Message(const std::string& text) { Say(text); }

void TerminalView::Say(const std::string& text) {
    EndProgress();
    out_ << text << std::endl;
}
