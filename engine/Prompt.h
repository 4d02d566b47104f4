// Questions a worker must ask itself in the middle of an operation (the
// "Settings changed" questions). The face that implements this shows the
// question on its own thread and answers later; the worker waits for the
// answer (InstallerWorkerThread::AskYesNo), and a stop ends that wait, so an
// answer may find nobody waiting any more.
#pragma once

#include <functional>
#include <string>

class Prompt {
public:
    using Answer = std::function<void(bool yes)>;

    virtual ~Prompt() = default;
    // Puts a Yes/No question titled `caption` to the user and returns; the
    // face calls `answer` once with the choice, from any thread. Texts are
    // translated.
    virtual void Ask(const std::string& caption, const std::string& text, Answer answer) = 0;
};
