/*
 * Drives the report flow in order: the contact dialog, then the blocking post under a busy cursor,
 * then a generic message box with the outcome. On failure it also opens the log folder.
 */
#include "report/ErrorReport.h"

#include "engine/Installer.h"
#include "engine/InstallerLogFiles.h"
#include "engine/ReportOffer.h"
#include "engine/Translate.h"
#include "platform/Shell.h"
#include "report/ContactDetailsDlg.h"
#include "server/ReportPost.h"

#include <wx/msgdlg.h>
// The generic box, not the native one: it behaves the same everywhere.
#include <wx/generic/msgdlgg.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

// An OK-only box titled with the setup title. `icon` chooses information or warning.
void ShowBox(wxWindow* parent, const Installer& installer, const std::string& text, long icon) {
    wxGenericMessageDialog box(parent, wxString::FromUTF8(text), wxString::FromUTF8(installer.SetupTitle()),
                               wxOK | icon);
    box.ShowModal();
}

}  // namespace

bool SendErrorReport(wxWindow* parent, Installer& installer, const std::string& text) {
    CContactDetailsDlg contact(parent, CContactDetailsDlg::kDialogId, Tr("Setup"), wxDefaultPosition,
                               wxWindow::FromDIP(wxSize(400, 230), parent));
    // Cancel or the close box returns here before any post, so nothing is sent and no box is
    // shown.
    if (contact.ShowModal() != wxID_OK)
        return false;
    const std::string& mailer = installer.catalogue.reportUrl;
    // The lambda limits the busy cursor to the post alone, so the cursor is restored before the
    // result box appears.
    const bool sent = [&] {
        const wxBusyCursor busy;  // the post blocks the windows for its duration
        return PostReport(installer, mailer, text, contact.Details());
    }();
    if (sent) {
        ShowBox(parent, installer, Tr("The report was sent successfully."), wxICON_INFORMATION);
        return true;
    }
    // Only the log's file name goes into the failure text. Its folder is opened just after, so the
    // user can find the file.
    const std::string logName = std::filesystem::path(installer.log.Path()).filename().string();
    ShowBox(parent, installer, ReportFailureText(mailer, logName), wxICON_WARNING);
    OpenLogFolder(installer);
    return false;
}

void OpenLogFolder(const Installer& installer) {
    platform::OpenWithShell(LogFolder(installer.programFolder).string());
}
