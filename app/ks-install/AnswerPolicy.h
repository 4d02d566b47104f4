// How an unattended run answers questions: No, or Yes when asked for. Yes is
// given a few times only, so that a lasting fault cannot be retried for ever.
#pragma once

class AnswerPolicy {
public:
    explicit AnswerPolicy(bool yes) : yes_(yes) {}

    bool Answer() {
        if (!yes_ || yesGiven_ >= kMostYes)
            return false;
        ++yesGiven_;
        return true;
    }

private:
    static constexpr int kMostYes = 3;
    const bool yes_;
    int yesGiven_ = 0;
};
