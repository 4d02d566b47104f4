// Ctrl-C during a run. The signal handler only notes it; the main thread
// looks between reports and asks the cancel question, as the wizard's
// Cancel button would.
#pragma once

#include <csignal>

class InterruptWatch {
public:
    InterruptWatch();   // catches SIGINT
    ~InterruptWatch();  // gives SIGINT its former handling back
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Whether Ctrl-C came since the last call.
    static bool Pending();
    static bool Take();

private:
    struct sigaction previous_ {};
};
