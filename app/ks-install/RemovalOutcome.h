// Where the removal of an installation ends up; told by its worker as it ends.
#pragma once

#include "engine/CleanupListener.h"

#include <atomic>

class RemovalOutcome : public CleanupListener {
public:
    void OnCleanupDone(bool result) override { removed_ = result; }
    bool Removed() const { return removed_; }

private:
    std::atomic<bool> removed_{false};
};
