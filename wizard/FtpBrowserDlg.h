// The FTP folder browser: a tree of the account's folders, filled by the
// background workers of CFTPBrowserController as folders are selected and
// expanded. It preselects the usual web root, can make a new folder, and
// after OK gives the chosen folder's path ("/" for the root, otherwise "/"
// and the folder names joined with "/"). The dialog never waits for the
// network: the workers' results arrive as posted events.
#pragma once

#include "transport/FtpBrowserController.h"
#include "transport/FtpBrowserListener.h"

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <memory>
#include <string>

class FtpBrowserReport;
class Installer;
class wxBusyCursor;
class wxStaticText;

class CFTPBrowserDlg : public wxDialog, public CFTPBrowserListener {
public:
    enum ControlId : int {
        kIdTree = 10001,
        kIdNewFolder = 10029,
        kIdOk = 10000,
        kIdCancel = 10028,
        kIdSizeGrip = 10084,
    };
    // How the dialog ends.
    static constexpr int kEndOk = 5100;
    static constexpr int kEndCancel = 5101;
    // The tree's icons.
    enum Icon : int { kFolderIcon, kFolderSelectedIcon, kLinkIcon, kNoAccessIcon };

    // `installer` receives the workers' log lines; `title` heads the dialog
    // and its message boxes.
    CFTPBrowserDlg(wxWindow* parent, Installer& installer, const FtpBrowserAccount& account,
                   const std::string& rootLabel, const wxString& title, const wxSize& size);
    ~CFTPBrowserDlg() override;

    std::string selectedPath;  // after kEndOk

    // What the status line says, for tests.
    std::string StatusText() const;
    // The path of a tree item, as the result gives it.
    std::string PathOf(const wxTreeItemId& item) const;

    // The workers' reports (worker threads): posted to the dialog.
    void OnListing(std::vector<ListingEntry> entries, BrowserItem item, int worker) override;
    void OnConnection(bool connected, const std::string& message, int worker) override;
    void OnFolderCreated(const std::string& name, BrowserItem parent) override;
    void OnError(const std::string& message, CURLcode result, bool showErrors, BrowserItem item) override;

private:
    class ItemState;

    void Connect();
    void OnReport(FtpBrowserReport& report);
    void OnConnected(const FtpBrowserReport& report);
    void OnListed(const FtpBrowserReport& report);
    void OnFailed(const FtpBrowserReport& report);
    void OnExpanding(wxTreeEvent& event);
    void OnSelected(wxTreeEvent& event);
    void OnNewFolder();
    void End(int code);
    void ListChildrenInBackground(const wxTreeItemId& parent);
    void PreselectWebRoot();
    void Busy(bool on);
    ItemState& StateOf(const wxTreeItemId& item) const;

    Installer& installer_;
    const wxString title_;
    wxTreeCtrl* tree_ = nullptr;
    wxStaticText* status_ = nullptr;
    std::unique_ptr<wxBusyCursor> busy_;
    bool connected_ = false;
    wxTreeItemId selected_;
    wxTreeItemId expanding_;
    // Last, so that its workers stop before anything they report to goes.
    std::unique_ptr<CFTPBrowserController> controller_;
};
