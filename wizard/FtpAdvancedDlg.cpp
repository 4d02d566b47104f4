/*
 * Builds and runs the advanced FTP settings dialog: multiple connections with a limit of 2 or 5,
 * the port and, only when renaming is allowed, a package folder name. The constructor builds the
 * controls and then loads the public fields into them. OK validates the name and the port before
 * touching any field; only when both pass does it copy every control back into the public fields
 * and end with wxID_OK. The limit drop-down is enabled only while the multiple-connections box is
 * ticked.
 */
#include "wizard/FtpAdvancedDlg.h"

#include "engine/Translate.h"
#include "package/EntryNames.h"
#include "wizard/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <charconv>
#include <optional>

namespace {

constexpr int kChoiceWidth = 60;
// Item i of the drop-down stands for kLimits[i], and the constructor and OnOk map between index
// and value through this array, so its order must stay the list's order.
constexpr int kLimits[] = {2, 5};  // the drop-down's items, in order

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// A whole decimal number and nothing else; no range is imposed.
std::optional<int> DecimalNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes an optional leading minus but no plus sign or spaces, and it fails on
    // values outside int; the stop != end test refuses trailing text such as "21x".
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// A labelled box in the dialog's column; its controls take the box as parent.
wxStaticBoxSizer* AddGroup(wxWindow* dialog, wxSizer* column, const char* label) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, dialog, Translated(label));
    column->Add(group, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, dialog->FromDIP(8)));
    return group;
}

// "Label: [control]" as one row of a group.
void AddRow(wxStaticBoxSizer* group, wxStaticText* label, wxWindow* control, bool stretch) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, wxSizerFlags().CentreVertical().Border(wxRIGHT, label->FromDIP(6)));
    row->Add(control, wxSizerFlags(stretch ? 1 : 0).CentreVertical());
    group->Add(row, wxSizerFlags().Expand().Border(wxALL, label->FromDIP(6)));
}

}  // namespace

CFTPAdvancedDlg::CFTPAdvancedDlg(wxWindow* parent, int maxConnections, bool multiConnections,
                                 const std::string& folderName, bool allowRename, int port, const wxString& title,
                                 const wxSize& size)
    : wxDialog(parent, kIdDialog, title),
      multiConnections(multiConnections),
      maxConnections(maxConnections),
      folderName(folderName),
      allowRename(allowRename),
      port(port) {
    BuildControls();

    // The loop leaves nothing selected when maxConnections is neither 2 nor 5, and OnOk then keeps
    // the old value.
    portField_->SetValue(std::to_string(port));
    multiBox_->SetValue(multiConnections);
    for (int item = 0; item < static_cast<int>(std::size(kLimits)); ++item)
        if (maxConnections == kLimits[item])
            maxChoice_->SetSelection(item);
    // SetValue raises no checkbox event, so the limit's enabled state is brought into line here by
    // hand.
    FollowMultiConnections();
    if (nameField_)
        nameField_->SetValue(wxString::FromUTF8(folderName));

    // wxDefaultSize is passed through unscaled, and any other size is taken in DIPs and converted.
    // SetSizeHints then fits the dialog to that minimum and to its content.
    GetSizer()->SetMinSize(size == wxDefaultSize ? size : FromDIP(size));
    GetSizer()->SetSizeHints(this);
    Centre();
}

void CFTPAdvancedDlg::BuildControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* pipelining = AddGroup(this, column, "FTP Pipelining");
    wxStaticBox* box = pipelining->GetStaticBox();
    // The controls are children of the static box, as wxStaticBoxSizer expects.
    multiBox_ = new wxCheckBox(box, kIdMultiConnections, Translated("Use multiple connections when possible"));
    pipelining->Add(multiBox_, wxSizerFlags().Border(wxALL, FromDIP(6)));
    maxLabel_ = new wxStaticText(box, wxID_ANY, Translated("Max connections:"));
    maxChoice_ = new wxChoice(box, kIdMaxConnections, wxDefaultPosition, wxSize(FromDIP(kChoiceWidth), -1));
    for (const int limit : kLimits)
        maxChoice_->Append(std::to_string(limit));
    AddRow(pipelining, maxLabel_, maxChoice_, false);
    multiBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { FollowMultiConnections(); });

    wxStaticBoxSizer* portGroup = AddGroup(this, column, "FTP Port");
    box = portGroup->GetStaticBox();
    portField_ = new wxTextCtrl(box, kIdPort);
    AddRow(portGroup, new wxStaticText(box, wxID_ANY, Translated("Port number:")), portField_, true);

    // Without renaming the group is not made at all, so nothing can read a name from it.
    if (allowRename) {
        wxStaticBoxSizer* nameGroup = AddGroup(this, column, "Custom Package Folder Name");
        box = nameGroup->GetStaticBox();
        nameField_ = new wxTextCtrl(box, kIdFolderName);
        AddRow(nameGroup, new wxStaticText(box, wxID_ANY, Translated("Folder Name:")), nameField_, true);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kIdOk, Translated("OK"));
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
    buttons->Add(new wxButton(this, kIdCancel, Translated("Cancel")));
    column->AddStretchSpacer();
    column->Add(buttons, wxSizerFlags().Right().Border(wxALL, FromDIP(8)));
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    // Cancel and Escape both end with wxID_CANCEL, leaving the public fields as the constructor
    // set them.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    SetEscapeId(kIdCancel);
    SetSizer(column);
}

void CFTPAdvancedDlg::FollowMultiConnections() {
    const bool multi = multiBox_->GetValue();
    maxLabel_->Enable(multi);
    maxChoice_->Enable(multi);
}

void CFTPAdvancedDlg::OnOk() {
    // Everything is validated before any field is written, so a refused entry leaves every public
    // field unchanged. The name is checked first, so when both entries are wrong only the name's
    // warning shows.
    std::optional<std::string> name;
    if (nameField_) {
        name = Trimmed(nameField_->GetValue().utf8_string());
        if (!ValidPackageFolderName(*name))
            return Refuse(Tr("Please enter a valid name for the package folder.\n") +
                          Tr("The name can be empty or short string like 'my_folder'."));
    }
    const std::optional<int> typedPort = DecimalNumber(portField_->GetValue().utf8_string());
    if (!typedPort)
        return Refuse(Tr("Please enter a valid port number.\n"));

    if (name)
        folderName = *name;
    port = *typedPort;
    multiConnections = multiBox_->GetValue();
    // With no selection, maxConnections keeps the value passed in. The choice is read even while
    // disabled, so a chosen limit is stored whether or not the box is ticked.
    if (const int item = maxChoice_->GetSelection(); item != wxNOT_FOUND)
        maxConnections = kLimits[item];
    EndModal(wxID_OK);
}

// The caption stays English whatever the interface language.
void CFTPAdvancedDlg::Refuse(const std::string& text) {
    ShowMessageBox(this, text, "Validation Error", wxOK | wxICON_WARNING);
}
