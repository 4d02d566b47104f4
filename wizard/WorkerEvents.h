// The workers' reports as the GUI receives them: one event type whose id is
// the report's identifier (5000 to 5004), so a window binds each report it
// cares about by id and leaves the others unhandled. The event owns copies
// of everything it carries: it is made on a worker and handled on the GUI
// thread.
#pragma once

#include "engine/ProgressText.h"

#include <wx/event.h>

#include <string>

class WorkerEvent : public wxEvent {
public:
    WorkerEvent(int id, int code);
    wxEvent* Clone() const override { return new WorkerEvent(*this); }

    int code = 0;             // step or task code, message kind or result code
    std::string text;         // the message
    bool offerLog = false;    // a message may offer to send the log
    bool offerRetry = false;  // and Retry; a worker then waits for the answer
    int helpContext = -1;
    TransferProgress transfer;  // the numbers of a transfer progress report
};

wxDECLARE_EVENT(EVT_WORKER_REPORT, WorkerEvent);
