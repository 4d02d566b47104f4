// How the installer's tasks build an upload pool: the catalogue's permission
// options, the server record, the installer's progress and log, and as many
// connections as the advanced settings allow.
#pragma once

#include "transport/UploadPool.h"

class Installer;
class ProgressSink;

// Per-item and error reports of the pool go to `reports`.
PoolSetup PoolSetupFor(Installer& installer, ProgressSink& reports);
// maxConnections when several connections are allowed, else 1.
int PoolThreadCount(const Installer& installer);
