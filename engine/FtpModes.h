// The two process-wide switches that change how every FTP transfer behaves.
// They are written while no transfer of the upload pool runs and read by the
// transfers afterwards; atomics keep that free of data races at no cost.
#pragma once

// Active data connections when true, passive (EPSV, then PASV) when false.
// Returns the mode that was set before.
bool SetFTPActiveMode(bool active);
bool FTPActiveMode();

// Whether SITE chmod sends its path in double quotes. Some servers only
// accept the quoted form for names with spaces, others only the bare one;
// work-folder creation tries both and keeps the one that worked.
void SetQuoteChmodPaths(bool quote);
bool QuoteChmodPaths();
