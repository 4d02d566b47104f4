// Start-up and shutdown of the transfer library for the whole process. Both
// run on the main thread while no transfer runs: libcurl's global set-up is
// not thread-safe.
#pragma once

// Initialises libcurl with all its subsystems once; later calls do nothing.
// False when libcurl could not be initialised.
bool StartTransferLibrary();

// Undoes StartTransferLibrary; does nothing when it did not run.
void StopTransferLibrary();
