/*
 * Defines the worker report event type; the constructor stores the code and the report id.
 */
#include "wizard/WorkerEvents.h"

wxDEFINE_EVENT(EVT_WORKER_REPORT, WorkerEvent);

WorkerEvent::WorkerEvent(int id, int code) : wxEvent(id, EVT_WORKER_REPORT), code(code) {}
