/*
 * Computes the wizard's page order as pure functions of a PageFlowFacts snapshot, which Of fills
 * from the installer and from the two page choices. NextPage and PreviousPage switch on the
 * current page. The page after the introduction and the page before the location page depend on
 * the install mode, the remote flag, the step markers and whether an earlier installation was
 * picked. Done has no next page and Intro no previous one, and both return None.
 */
#include "wizard/PageFlow.h"

namespace {

using Page = WizardPageId;

// These are indices into stepDone.
constexpr int kPackageUploaded = 0;
constexpr int kProductVerified = 2;
constexpr int kPostInstallRun = 3;

// The package is in place only when both the upload marker and the verification marker are set.
bool PackageInPlace(const PageFlowFacts& f) { return f.stepDone[kPackageUploaded] && f.stepDone[kProductVerified]; }

// Where the location of the installation is asked.
Page LocationPage(const PageFlowFacts& f) { return f.remote ? Page::FtpAccount : Page::InstallLoc; }

// The introduction decides, and an earlier installation skips the licence,
// notes and type pages: its location is used again.
Page AfterIntroduction(const PageFlowFacts& f) {
    switch (f.mode) {
    case InstallMode::Configure:
        // Configure asks only for the FTP account of a remote installation; a local one goes
        // straight to Done.
        return f.remote ? Page::FtpAccount : Page::Done;
    case InstallMode::Continue:
        if (!PackageInPlace(f))
            return LocationPage(f);
        // For example, Continue with markers 0 and 2 set but not 3 gives Http, and with 3 set as
        // well it gives Done.
        return f.stepDone[kPostInstallRun] ? Page::Done : Page::Http;
    case InstallMode::FreshInstall:
        break;
    }
    if (f.previousSelected)
        return LocationPage(f);
    // A fresh run takes the first page the package has among licence, notes and type; with no
    // licence but notes, it gives IntroFile.
    return f.hasLicence ? Page::License : f.hasNotes ? Page::IntroFile : Page::LocalRemote;
}

// Back from the page that asks for the location.
Page BeforeLocation(const PageFlowFacts& f) {
    if (f.mode != InstallMode::FreshInstall || f.previousSelected)
        return Page::Intro;
    return Page::LocalRemote;
}

}  // namespace

PageFlowFacts PageFlowFacts::Of(const Installer& installer, bool previousSelected, bool installHereSelected) {
    PageFlowFacts facts;
    facts.mode = installer.Mode();
    facts.remote = installer.isRemote;
    facts.stepDone = installer.stepDone;
    facts.hasLicence = !installer.catalogue.licence.file.empty();
    facts.hasNotes = !installer.catalogue.notes.file.empty();
    facts.previousSelected = previousSelected;
    facts.installHereSelected = installHereSelected;
    return facts;
}

WizardPageId NextPage(WizardPageId page, const PageFlowFacts& f) {
    switch (page) {
    case Page::Intro:
        return AfterIntroduction(f);
    case Page::License:
        return f.hasNotes ? Page::IntroFile : Page::LocalRemote;
    case Page::IntroFile:
        return Page::LocalRemote;
    case Page::LocalRemote:
        // This follows the choice on the type page, not the installer's remote flag.
        return f.installHereSelected ? Page::InstallLoc : Page::FtpAccount;
    case Page::FtpAccount:
        return f.mode == InstallMode::Configure ? Page::Done : Page::Http;
    case Page::InstallLoc:
        return Page::Http;
    case Page::Http:
        // Continue with the package in place skips Review and Actions, as the step after the
        // introduction does.
        return f.mode == InstallMode::Continue && PackageInPlace(f) ? Page::Done : Page::Review;
    case Page::Review:
        return Page::Actions;
    case Page::Actions:
        return Page::Done;
    case Page::Done:
    case Page::None:
        break;
    }
    return Page::None;
}

WizardPageId PreviousPage(WizardPageId page, const PageFlowFacts& f) {
    switch (page) {
    case Page::License:
        return Page::Intro;
    case Page::IntroFile:
        return f.hasLicence ? Page::License : Page::Intro;
    case Page::LocalRemote:
        return f.hasNotes ? Page::IntroFile : f.hasLicence ? Page::License : Page::Intro;
    case Page::FtpAccount:
    case Page::InstallLoc:
        return BeforeLocation(f);
    case Page::Http:
        // Continue runs reach Http straight from the introduction, so Back goes there.
        return f.mode == InstallMode::Continue ? Page::Intro : LocationPage(f);
    case Page::Review:
    case Page::Actions:
        return Page::Http;
    case Page::Done:
        return Page::Actions;
    case Page::Intro:
    case Page::None:
        break;
    }
    return Page::None;
}
