/*
 * Builds a small modal dialog from the installer's setup title and package name and shows it until
 * it is closed, or until a one-shot timer set from KS_AUTOCLOSE ends it.
 */
#include "app/StandInWizard.h"

#include "engine/Installer.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::optional<int> AutoCloseDelay() {
    const char* value = std::getenv("KS_AUTOCLOSE");
    if (!value)
        return std::nullopt;
    int milliseconds = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, error] = std::from_chars(value, end, milliseconds);
    // Anything but a whole non-negative decimal number leaves the dialog open for the user. For
    // example, "2s" stops early, "-5" is below zero, and an empty value fails to parse.
    if (error != std::errc() || stop != end || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}

}  // namespace

StandInWizard::StandInWizard(const Installer& installer)
    : dialog_(nullptr, wxID_ANY, wxString::FromUTF8(installer.SetupTitle())) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog_, wxID_ANY, wxString::FromUTF8(installer.catalogue.packageName)),
                wxSizerFlags().Center().Border(wxALL, dialog_.FromDIP(24)));
    column->Add(new wxButton(&dialog_, wxID_CLOSE), wxSizerFlags().Center().Border(wxBOTTOM, dialog_.FromDIP(16)));
    column->SetMinSize(dialog_.FromDIP(wxSize(320, 140)));
    dialog_.SetEscapeId(wxID_CLOSE);  // the button, Escape and the title bar all close it
    dialog_.SetSizerAndFit(column);
    dialog_.Centre();
}

void StandInWizard::Run() {
    // Declared outside the if, so that it keeps running for the whole of ShowModal. Its events go
    // to the dialog, whose handler ends the modal loop.
    wxTimer autoClose(&dialog_);
    if (const std::optional<int> delay = AutoCloseDelay()) {
        dialog_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { dialog_.EndModal(wxID_CLOSE); });
        autoClose.StartOnce(*delay);
    }
    dialog_.ShowModal();
}
