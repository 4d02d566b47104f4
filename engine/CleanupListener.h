#pragma once

// Told when the removal that a cancelled installation started has ended.
class CleanupListener {
public:
    virtual ~CleanupListener() = default;
    virtual void OnCleanupDone(bool result) = 0;
};
