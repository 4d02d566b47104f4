// What the web server can do, asked of the scripts in the work folder: PHP
// version, Loaders, write and append rights, gzip and unzip, the modes it
// gives to what the FTP user creates. Runs inside the HTTP settings test
// once the first utility file has answered.
#pragma once

class Installer;

// Places the Loader test script and the setup script, asks every question
// and writes the whole record back into the installer. False (the record
// left as it was) when a script cannot be placed, the Loader test or the
// uname request cannot be made, or the setup script is missing; single
// answers after uname that fail read as false or empty.
bool ProbeServerCaps(Installer& installer);
