// Files that only the web server can delete (it created them, under its own
// user), taken away by the setup script.
#pragma once

class Installer;

// Asks the setup script to delete serverCreatedFiles. True when there is
// nothing to delete or the request went through; the reply is not judged.
bool DeleteServerFiles(Installer& installer);
