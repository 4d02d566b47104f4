// The saved settings of earlier installations of this package, one subkey
// per target location, so that a later run can continue, reconfigure or
// remove an installation. Passwords and web logins are never saved.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/InstallSettings.h"
#include "platform/SettingsBackend.h"

class Installer;
class archive;

class SettingsStore {
public:
    SettingsStore(Installer& installer, const archive& catalogue, platform::SettingsBackend& backend);

    // Location identifiers of the earlier targets, in the store's order.
    std::vector<std::string> ListInstallations() const;
    // Reads a target into the installer (connection fields, target kind, web
    // use, step markers except entry 1) and sets the FTP mode it worked with.
    // False, and nothing read, when its package folder name is not valid.
    bool LoadInstallation(const std::string& identifier);
    InstallSettings ReadSettings(const std::string& identifier) const;
    // Step markers 0, 2, 3 and 4, in that order.
    std::array<bool, 4> ReadStepMarkers(const std::string& identifier) const;
    // "product_version" of the installer's current target; empty when absent.
    std::string ProductVersion() const;
    // The same of an earlier target.
    std::string ProductVersion(const std::string& identifier) const;
    // Writes everything for the installer's current target.
    bool Save();
    bool RemoveInstallation(const std::string& identifier);

    // "Software\Telvane\Kitsmithy\<package id>\<package name>".
    std::string PackageKey() const;

private:
    std::string TargetKey(const std::string& identifier) const;
    std::string Text(const std::string& identifier, const char* name) const;
    int64_t Number(const std::string& identifier, const char* name, int64_t fallback) const;

    Installer& installer_;
    const archive& catalogue_;
    platform::SettingsBackend& backend_;
};
