/*
 * Builds the contact dialog as one column: three labelled text fields in a titled box, a
 * translated explanation, and Send and Cancel buttons. Send copies the name, email and telephone
 * fields into details_, in that order, before ending the modal loop with wxID_OK. Details()
 * therefore holds entered text only after Send. Cancel, Escape and the close box end with
 * wxID_CANCEL and leave details_ untouched.
 */
#include "report/ContactDetailsDlg.h"

#include "engine/Translate.h"
#include "report/DialogSize.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Converts the field's wxString to a UTF-8 std::string.
std::string Entered(const wxTextCtrl& field) { return field.GetValue().utf8_string(); }

}  // namespace

CContactDetailsDlg::CContactDetailsDlg(wxWindow* parent, wxWindowID id, const std::string& title,
                                       const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, wxString::FromUTF8(title), position, size, style) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(Tr("Contact Details")));
    // Labels and fields are created as children of the static box, which its sizer expects of the
    // controls it holds.
    wxWindow* box = group->GetStaticBox();
    // Two columns, labels and then fields. Column 1 grows, so the fields take any extra width.
    auto* fields = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    fields->AddGrowableCol(1);
    // Returns the new text control so the constructor can keep it and read it when Send is
    // clicked.
    const auto addField = [&](const char* label, int fieldId) {
        fields->Add(new wxStaticText(box, wxID_ANY, wxString::FromUTF8(Tr(label))), wxSizerFlags().CentreVertical());
        auto* field = new wxTextCtrl(box, fieldId);
        fields->Add(field, wxSizerFlags().Expand());
        return field;
    };
    name_ = addField("Name:", kNameId);
    email_ = addField("Email:", kEmailId);
    telephone_ = addField("Telephone:", kTelephoneId);
    group->Add(fields, wxSizerFlags().Expand().Border(wxALL, FromDIP(8)));

    // Two translated pieces joined into one text. Their embedded "\n" breaks set the lines of the
    // explanation.
    const std::string explanation =
        Tr("Please enter any contact details we can use \nto reach you with regard to this installation. ") +
        Tr("\nInformation will not be used for any\nother purpose without your consent.");

    auto* send = new wxButton(this, kSendId, wxString::FromUTF8(Tr("Send")));
    auto* cancel = new wxButton(this, kCancelId, wxString::FromUTF8(Tr("Cancel")));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(send);
    buttons->Add(cancel, wxSizerFlags().Border(wxLEFT, FromDIP(8)));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    // A proportion of 1 gives the explanation any extra height, which keeps the buttons at the
    // bottom.
    column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(explanation)),
                wxSizerFlags(1).Border(wxLEFT | wxRIGHT, FromDIP(10)));
    column->Add(buttons, wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    // Escape and the close box act as the Cancel button, so they run its handler.
    SetEscapeId(kCancelId);

    send->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        details_ = {Entered(*name_), Entered(*email_), Entered(*telephone_)};
        EndModal(wxID_OK);
    });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });

    // Called after every control is added, so the fitted size counts all of them.
    SetSizerGrowingToFit(*this, column);
    Centre();
}
