// An earlier installation of the package, picked by its location identifier
// as `ks-install --list` shows it.
#pragma once

#include <string>

class Installer;
class SettingsStore;

// Makes the earlier installation `identifier` (any letter case) the
// installer's target, with the FTP password where it lives on a server.
// False, with `error` set, when there is no such installation, its saved
// settings cannot be used or the password is not known.
bool LoadEarlierInstallation(SettingsStore& store, Installer& installer, const std::string& identifier,
                             std::string& error);
