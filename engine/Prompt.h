// Questions a worker must ask itself in the middle of an operation (the
// "Settings changed" questions). The worker blocks until the face that
// implements this answers; a window answers on its own thread, tests answer
// from a script.
#pragma once

#include <string>

class Prompt {
public:
    virtual ~Prompt() = default;
    // A Yes/No question titled `caption`; true for Yes. Texts are translated.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
};
