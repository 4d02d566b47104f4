/*
 * Shows an FTP account's folders as a tree that CFTPBrowserController's worker threads fill. Each
 * worker callback packs its result into an FtpBrowserReport and queues it to the dialog, and
 * OnReport then updates the tree on the GUI thread. Once the main worker connects, the root is
 * listed at the front of the queue with errors shown. Whenever any listing arrives, the selected
 * folder's children are queued at the back without error messages, so a folder is often listed
 * before it is opened. Each item's ItemState keeps a folder from being queued twice, and End stops
 * the controller before it records the selected path.
 */
#include "wizard/FtpBrowserDlg.h"

#include "engine/Installer.h"
#include "engine/Translate.h"
#include "transport/FtpBrowserNames.h"
#include "wizard/FtpBrowserNewDlg.h"
#include "wizard/MessageBox.h"
#include "wizard/SizeGrip.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// The workers' reports, by the event's id.
constexpr int kListingReport = 5001;
constexpr int kConnectionReport = 5002;
constexpr int kFolderCreatedReport = 5003;
constexpr int kErrorReport = 5004;

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

}  // namespace

// One worker report, made on the worker and handled on the GUI thread.
class FtpBrowserReport : public wxEvent {
public:
    explicit FtpBrowserReport(int id);
    // wxEvent requires Clone, and the member-wise copy carries every field below, the listing
    // included.
    wxEvent* Clone() const override { return new FtpBrowserReport(*this); }

    std::vector<ListingEntry> entries;
    // Carries a tree item's raw id across threads; the handlers turn it back into a wxTreeItemId.
    BrowserItem item = nullptr;
    // Tells which worker reported; of the connection reports, only kMainBrowserWorker's is acted
    // on.
    int worker = kMainBrowserWorker;
    bool connected = false;
    std::string text;  // message, or the created folder's name
    CURLcode result = CURLE_OK;
    // Set for listings the user waits for and clear for background ones; only when it is set does
    // a failure clear the busy state and show a warning.
    bool showErrors = false;
};

wxDEFINE_EVENT(EVT_BROWSER_REPORT, FtpBrowserReport);

FtpBrowserReport::FtpBrowserReport(int id) : wxEvent(id, EVT_BROWSER_REPORT) {}

// What the tree knows of a folder.
class CFTPBrowserDlg::ItemState : public wxTreeItemData {
public:
    bool listed = false;     // its children are in the tree
    // Set before queuing and never cleared, so a folder whose listing failed is not requested
    // again.
    bool requested = false;  // its listing is queued or running
};

CFTPBrowserDlg::CFTPBrowserDlg(wxWindow* parent, Installer& installer, const FtpBrowserAccount& account,
                               const std::string& rootLabel, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      installer_(installer), title_(title) {
    const int gap = FromDIP(8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Translated("Select an FTP folder")),
                wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, gap));
    status_ = new wxStaticText(this, wxID_ANY, Translated("Idle"));
    column->Add(status_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, gap));
    tree_ = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, FromDIP(wxSize(300, 300)),
                           wxTR_DEFAULT_STYLE | wxTR_SINGLE);
    column->Add(tree_, wxSizerFlags(1).Expand().Border(wxALL, gap));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdNewFolder, Translated("Make New Folder")));
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, kIdOk, Translated("OK"));
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT, gap));
    buttons->Add(new wxButton(this, kIdCancel, Translated("Cancel")));
    column->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, gap));
    column->Add(new CSizeGrip(this, kIdSizeGrip), wxSizerFlags().Right());
    ok->SetDefault();
    column->SetMinSize(FromDIP(size));
    SetSizerAndFit(column);
    // The fitted size becomes the minimum, so resizing can only enlarge the dialog.
    SetMinSize(GetSize());

    const wxSize iconSize = FromDIP(wxSize(16, 16));
    auto* icons = new wxImageList(iconSize.x, iconSize.y);
    // Added in the order of the Icon enum, which indexes this list: folder, open folder, link, no
    // access.
    for (const char* art : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_GO_FORWARD, wxART_CROSS_MARK})
        icons->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, iconSize));
    // AssignImageList gives the tree ownership of the list.
    tree_->AssignImageList(icons);
    const wxTreeItemId root = tree_->AddRoot(wxString::FromUTF8(rootLabel), kFolderIcon, kFolderSelectedIcon,
                                             new ItemState);
    // The root shows an expander before anything is listed and starts as the selection, so OK at
    // once gives "/".
    tree_->SetItemHasChildren(root);
    selected_ = root;

    Bind(EVT_BROWSER_REPORT, &CFTPBrowserDlg::OnReport, this);
    tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, &CFTPBrowserDlg::OnExpanding, this);
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CFTPBrowserDlg::OnSelected, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewFolder(); }, kIdNewFolder);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(kEndOk); }, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(kEndCancel); }, kIdCancel);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(kEndCancel); });
    SetEscapeId(kIdCancel);
    Centre();

    // The controller is created last, after every control and binding exists, because its workers
    // report to this dialog; its log lines go to the installer.
    controller_ = std::make_unique<CFTPBrowserController>(
        account, *this, [&installer](const std::string& line) { installer.Log(line); });
    Connect();
}

// Resetting here in the body stops the workers while the tree and the other members are still
// alive, before any member or the wxDialog base is destroyed.
CFTPBrowserDlg::~CFTPBrowserDlg() { controller_.reset(); }

std::string CFTPBrowserDlg::StatusText() const { return status_->GetLabel().utf8_string(); }

std::string CFTPBrowserDlg::PathOf(const wxTreeItemId& item) const {
    std::string path;
    // Walks up to the root without including it, putting each label in front: root > "pub" > "pkg"
    // gives "/pub/pkg", and the root alone gives "/".
    for (wxTreeItemId at = item; at.IsOk() && at != tree_->GetRootItem(); at = tree_->GetItemParent(at))
        path = "/" + tree_->GetItemText(at).utf8_string() + path;
    return path.empty() ? "/" : path;
}

CFTPBrowserDlg::ItemState& CFTPBrowserDlg::StateOf(const wxTreeItemId& item) const {
    // Every item is created with an ItemState, so the cast holds for any item of this tree.
    return *static_cast<ItemState*>(tree_->GetItemData(item));
}

void CFTPBrowserDlg::Busy(bool on) {
    // At most one busy cursor is held, so repeated Busy(true) calls do not stack and a single
    // Busy(false) restores the cursor.
    if (on && !busy_)
        busy_ = std::make_unique<wxBusyCursor>();
    else if (!on)
        busy_.reset();
}

void CFTPBrowserDlg::Connect() {
    status_->SetLabel(Translated("Connecting to server.."));
    // The tree stays disabled until OnConnected, so nothing can be expanded or chosen before a
    // connection exists.
    tree_->Disable();
    Busy(true);
    controller_->Connect();
}

// Worker threads: each report becomes an event of the dialog's own.

void CFTPBrowserDlg::OnListing(std::vector<ListingEntry> entries, BrowserItem item, int worker) {
    // Runs on a worker thread and does not touch the tree: only copied data is queued, and
    // wxQueueEvent takes the report and delivers it on the GUI thread.
    auto* report = new FtpBrowserReport(kListingReport);
    report->entries = std::move(entries);
    report->item = item;
    report->worker = worker;
    wxQueueEvent(this, report);
}

void CFTPBrowserDlg::OnConnection(bool connected, const std::string& message, int worker) {
    auto* report = new FtpBrowserReport(kConnectionReport);
    report->connected = connected;
    report->text = message;
    report->worker = worker;
    wxQueueEvent(this, report);
}

void CFTPBrowserDlg::OnFolderCreated(const std::string& name, BrowserItem parent) {
    auto* report = new FtpBrowserReport(kFolderCreatedReport);
    report->text = name;
    report->item = parent;
    wxQueueEvent(this, report);
}

void CFTPBrowserDlg::OnError(const std::string& message, CURLcode result, bool showErrors, BrowserItem item) {
    auto* report = new FtpBrowserReport(kErrorReport);
    report->text = message;
    report->result = result;
    report->showErrors = showErrors;
    report->item = item;
    wxQueueEvent(this, report);
}

// GUI thread.

void CFTPBrowserDlg::OnReport(FtpBrowserReport& report) {
    switch (report.GetId()) {
    case kConnectionReport:
        OnConnected(report);
        break;
    case kListingReport:
        OnListed(report);
        break;
    case kFolderCreatedReport: {
        // The new folder is added directly as an empty, already listed child, so no listing is
        // queued for it; expanding the parent makes it visible.
        const wxTreeItemId parent(report.item);
        auto* state = new ItemState;
        state->listed = true;  // a new folder is empty
        tree_->AppendItem(parent, wxString::FromUTF8(report.text), kFolderIcon, kFolderSelectedIcon, state);
        tree_->Expand(parent);
        break;
    }
    case kErrorReport:
        OnFailed(report);
        break;
    default:
        break;
    }
}

void CFTPBrowserDlg::OnConnected(const FtpBrowserReport& report) {
    if (report.worker != kMainBrowserWorker)
        return;  // the extra workers' outcome is only counted
    Busy(false);
    if (!report.connected) {
        // A failed connection stops the workers. Yes restarts from Connect, and No ends the dialog
        // as cancelled.
        controller_->Stop();
        if (AskYesNo(this, title_.utf8_string(),
                     Tr("Error connecting to FTP server:\n") + report.text + "\n" + Tr("Retry?")))
            Connect();
        else
            EndModal(kEndCancel);
        return;
    }
    connected_ = true;
    tree_->Enable();
    status_->SetLabel(Translated("Connected"));
    // Extra workers are added only after the main one has connected, and their own connection
    // reports are ignored above.
    controller_->AddExtraWorkers();
    const wxTreeItemId root = tree_->GetRootItem();
    selected_ = root;
    expanding_ = root;
    status_->SetLabel(wxString::FromUTF8(Tr("Listing ") + PathOf(root)));
    // The root's listing goes to the front of the queue with errors shown, and expanding_ marks it
    // as the listing the user waits for.
    StateOf(root).requested = true;
    controller_->QueueListing(PathOf(root), root.GetID(), true, QueueEnd::Front);
    Busy(true);
}

void CFTPBrowserDlg::OnListed(const FtpBrowserReport& report) {
    const wxTreeItemId item(report.item);
    ItemState& state = StateOf(item);
    // A second listing of a folder that is already filled adds nothing, so children are never
    // duplicated.
    if (!state.listed) {
        for (const ListingEntry& entry : report.entries) {
            const bool link = entry.kind == ListingKind::Link;
            const wxTreeItemId child =
                tree_->AppendItem(item, wxString::FromUTF8(entry.name), link ? kLinkIcon : kFolderIcon,
                                  link ? kLinkIcon : kFolderSelectedIcon, new ItemState);
            // Each new child shows an expander until its own listing tells whether it has
            // children.
            tree_->SetItemHasChildren(child);
        }
        // Once listed, a folder without subfolders loses its expander.
        tree_->SetItemHasChildren(item, tree_->GetChildrenCount(item, false) > 0);
        state.listed = true;
    }
    // The folder whose expansion OnExpanding vetoed is opened now; the root is expanded below
    // instead.
    if (item == expanding_) {
        Busy(false);
        status_->SetLabel(wxString());
        expanding_ = wxTreeItemId();
        if (item != tree_->GetRootItem())
            tree_->Expand(item);
    }
    if (item == selected_) {
        Busy(false);
        status_->SetLabel(wxString());
    }
    // When the root's listing arrives, the root is expanded and the usual web root is preselected.
    if (item == tree_->GetRootItem()) {
        tree_->Expand(item);
        PreselectWebRoot();
    }
    // Every arriving listing queues the selected folder's unlisted children at the back, so the
    // folders the user is likely to open next are fetched ahead of time.
    ListChildrenInBackground(selected_);
}

void CFTPBrowserDlg::OnFailed(const FtpBrowserReport& report) {
    const wxTreeItemId item(report.item);
    // Access denied marks the folder with the no-access icon and removes its expander, whether or
    // not the error is shown.
    if (report.result == CURLE_FTP_ACCESS_DENIED && item.IsOk()) {
        tree_->SetItemImage(item, kNoAccessIcon);
        tree_->SetItemImage(item, kNoAccessIcon, wxTreeItemIcon_Selected);
        tree_->SetItemHasChildren(item, false);
    }
    // Background failures end here with no message; only a foreground failure clears the busy
    // state and the status line and shows a warning.
    if (!report.showErrors)
        return;
    Busy(false);
    status_->SetLabel(wxString());
    if (item == expanding_)
        expanding_ = wxTreeItemId();
    ShowWarning(this, Tr("Setup"), report.text);
}

void CFTPBrowserDlg::OnExpanding(wxTreeEvent& event) {
    // Nothing is listed before the main worker has connected.
    if (!connected_)
        return;
    const wxTreeItemId item = event.GetItem();
    // The folder opened is the one chosen, on the screen too: New Folder and
    // OK act on what the user sees selected.
    selected_ = item;
    if (tree_->GetSelection() != item)
        tree_->SelectItem(item);
    // An already listed folder expands at once, and its children's listings are queued in the
    // background.
    if (StateOf(item).listed) {
        tree_->Refresh();
        ListChildrenInBackground(item);
        return;
    }
    expanding_ = item;
    status_->SetLabel(wxString::FromUTF8(Tr("Listing ") + PathOf(item)));
    StateOf(item).requested = true;
    // Queued at the front with errors shown, so the folder the user waits for comes before the
    // background listings.
    controller_->QueueListing(PathOf(item), item.GetID(), true, QueueEnd::Front);
    Busy(true);
    event.Veto();  // expanded when its children are in
}

void CFTPBrowserDlg::OnSelected(wxTreeEvent& event) {
    if (!connected_ || !event.GetItem().IsOk())
        return;
    // The selection decides whose children are fetched ahead and which path OK returns.
    selected_ = event.GetItem();
    tree_->Refresh();
    ListChildrenInBackground(selected_);
}

void CFTPBrowserDlg::ListChildrenInBackground(const wxTreeItemId& parent) {
    if (!parent.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree_->GetFirstChild(parent, cookie); child.IsOk();
         child = tree_->GetNextChild(parent, cookie)) {
        ItemState& state = StateOf(child);
        // A child that is already listed or already queued is skipped.
        if (state.listed || state.requested)
            continue;
        state.requested = true;
        // Background listings go to the back of the queue, behind the foreground ones, with errors
        // not shown.
        controller_->QueueListing(PathOf(child), child.GetID(), false, QueueEnd::Back);
    }
}

void CFTPBrowserDlg::PreselectWebRoot() {
    const wxTreeItemId root = tree_->GetRootItem();
    std::vector<std::string> labels;
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree_->GetFirstChild(root, cookie); child.IsOk();
         child = tree_->GetNextChild(root, cookie)) {
        labels.push_back(tree_->GetItemText(child).utf8_string());
        children.push_back(child);
    }
    // labels and children are filled in the same order, so the index WebRootChild returns picks
    // the matching item. Without a match, the selection stays unchanged.
    if (const std::optional<std::size_t> webRoot = WebRootChild(labels)) {
        selected_ = children[*webRoot];
        tree_->SelectItem(selected_);
    }
}

void CFTPBrowserDlg::OnNewFolder() {
    // Falls back to the root when nothing is selected.
    const wxTreeItemId parent = selected_.IsOk() ? selected_ : tree_->GetRootItem();
    CFTPBrowserNewDlg ask(this, PathOf(parent));
    // A worker creates the folder, and it appears in the tree only when kFolderCreatedReport
    // arrives.
    if (ask.ShowModal() == wxID_OK)
        controller_->QueueFolderCreation(PathOf(parent), ask.folderName, parent.GetID());
}

void CFTPBrowserDlg::End(int code) {
    // OK, Cancel, Escape and closing the window all end here. The workers are stopped under a busy
    // cursor before the path is read and the dialog closes.
    Busy(true);
    controller_->Stop();
    // selectedPath is set only for OK; on cancel it keeps its previous value.
    if (code == kEndOk)
        selectedPath = PathOf(selected_.IsOk() ? selected_ : tree_->GetRootItem());
    Busy(false);
    EndModal(code);
}
