// How the pre-install check (action 2) reports to the page that started it.
// Calls come on the worker thread; a window posts them to its own queue.
#pragma once

#include <string>

class CCheckListener {
public:
    virtual ~CCheckListener() = default;
    // A new stage of the check begins.
    virtual void OnCheckProgress(int step) = 0;
    // The whole check ended; `webFolderFound` tells whether the web folder of
    // the package was found (never for a local installation).
    virtual void OnCheckDone(bool webFolderFound) = 0;
    // The check stopped on a failure; `message` is the whole text for the
    // user, composed by the check.
    virtual void OnCheckFailed(const std::string& message) = 0;
    // Both utility files are in the work folder; the web folder search
    // follows.
    virtual void OnUtilitiesUploaded() = 0;
};
