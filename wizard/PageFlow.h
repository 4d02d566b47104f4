// Which wizard page follows which. Every rule of the page order lives here,
// as a table the wizard asks on Back and Next and a test can walk; the pages
// only gather the facts the rules read.
#pragma once

#include "engine/Installer.h"

#include <array>

// The wizard's pages in creation order; the numbers are their help numbers
// (Installer::HelpAddress).
enum class WizardPageId : int {
    None = 0,
    Intro = 1,
    License = 2,
    IntroFile = 3,
    LocalRemote = 4,
    InstallLoc = 5,
    FtpAccount = 6,
    Http = 7,
    Review = 8,
    Actions = 9,
    Done = 10,
};

// What the page order depends on.
struct PageFlowFacts {
    InstallMode mode = InstallMode::FreshInstall;
    bool remote = true;                 // the installation goes to an FTP server
    std::array<bool, 5> stepDone{};     // the installer's step markers
    bool hasLicence = false;            // the package has a licence file
    bool hasNotes = false;              // the package has installation notes
    bool previousSelected = false;      // an earlier installation is picked on the introduction page
    bool installHereSelected = false;   // "Install to this machine" on the installation type page

    // The facts of a run as the installer context holds them; the two page
    // choices come from the pages.
    static PageFlowFacts Of(const Installer& installer, bool previousSelected, bool installHereSelected);
};

WizardPageId NextPage(WizardPageId page, const PageFlowFacts& facts);
WizardPageId PreviousPage(WizardPageId page, const PageFlowFacts& facts);

