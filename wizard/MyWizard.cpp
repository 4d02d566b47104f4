#include "wizard/MyWizard.h"

#include "engine/Installer.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/ProgressSink.h"
#include "engine/Translate.h"
#include "platform/ProgramIcon.h"
#include "platform/Shell.h"
#include "wizard/MessageBox.h"
#include "wizard/WizardPage_Actions.h"
#include "wizard/WizardPage_Done.h"
#include "wizard/WizardPage_FTP_Account.h"
#include "wizard/WizardPage_HTTP.h"
#include "wizard/WizardPage_Install_Loc.h"
#include "wizard/WizardPage_IntroFile.h"
#include "wizard/WizardPage_Intro.h"
#include "wizard/WizardPage_License.h"
#include "wizard/WizardPage_Local_Remote.h"
#include "wizard/WizardPage_Review.h"
#include "wizard/WorkerEvents.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// The task code of the clean-up's end.
constexpr int kCleanupDoneCode = 12;

wxString Translated(const char* text) { return wxString::FromUTF8(Tr(text)); }

// The toolkit hands a button with a standard id and its standard label to
// the system, which translates it by the system's locale, not by our
// catalogue; without the id for a moment the label stays ours.
void SetOwnLabel(wxWindow& button, const wxString& label) {
    const wxWindowID id = button.GetId();
    button.SetId(wxID_ANY);
    button.SetLabel(label);
    button.SetId(id);
}

}  // namespace

MyWizard::MyWizard(Installer& installer_, archive& catalogue_, bool& runConfigurator_)
    : installer(installer_), catalogue(catalogue_), runConfigurator(runConfigurator_) {
    SetExtraStyle(wxWIZARD_EX_HELPBUTTON);
    // The title is the package's own name, not a text to translate.
    Create(nullptr, kWindowId, wxString::FromUTF8("Installation - " + catalogue.packageName), wxNullBitmap,
           wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    SetIcon(wxIcon(platform::ProgramIconXpm()));
    SetBorder(0);
    installer.prompt = &prompt_;

    auto intro = std::make_unique<WizardPage_Intro>(*this);
    introPage_ = intro.get();
    AddPage(std::move(intro));
    AddPage(std::make_unique<WizardPage_License>(*this));
    AddPage(std::make_unique<WizardPage_IntroFile>(*this));
    auto type = std::make_unique<WizardPage_Local_Remote>(*this);
    typePage_ = type.get();
    AddPage(std::move(type));
    AddPage(std::make_unique<WizardPage_FTP_Account>(*this));
    AddPage(std::make_unique<WizardPage_Install_Loc>(*this));
    AddPage(std::make_unique<WizardPage_HTTP>(*this));
    AddPage(std::make_unique<WizardPage_Review>(*this));
    AddPage(std::make_unique<WizardPage_Actions>(*this));
    AddPage(std::make_unique<WizardPage_Done>(*this));

    brand_ = new wxStaticText(this, wxID_ANY, Translated("Telvane Kitsmithy"), wxPoint(15, 330), wxDefaultSize,
                              wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    brand_->Disable();
    ArrangeButtons();
    // Our pages are taller than the fixed spot allows: the label sits in the
    // free space left of the buttons, level with them, and the window grows
    // when the buttons leave too little of it.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { PlaceBrand(); });
    });

    // The introduction page's choices decide the next page, so they are taken
    // over before the toolkit asks for it.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            if (GetCurrentPage() == introPage_)
                introPage_->BeforeNext();
            event.Skip();
        },
        wxID_FORWARD);
    Bind(wxEVT_WIZARD_HELP, &MyWizard::OnHelp, this);
    Bind(wxEVT_WIZARD_CANCEL, &MyWizard::OnCancel, this);
    Bind(EVT_WORKER_REPORT, &MyWizard::OnCleanupEnded, this);
    Bind(wxEVT_LEFT_DOWN, &MyWizard::OnLeftDown, this);
}

// Pages that receive the workers' reports go with the window, after this
// body: nothing may post to them from here on.
MyWizard::~MyWizard() {
    installer.SetListener(nullptr);
    installer.prompt = nullptr;
}

void MyWizard::AddPage(std::unique_ptr<WizardPage> page) {
    GetPageAreaSizer()->Add(page.get());  // the window is sized to fit every page
    const auto slot = static_cast<size_t>(page->Id());
    pages_[slot] = page.release();  // a child window now
}

void MyWizard::ArrangeButtons() {
    // The toolkit lays them out Help, Back, Next, Cancel from the left; the
    // labels come from our catalogue.
    NextButton()->SetLabel(Translated("&Next >"));
    BackButton()->SetLabel(Translated("< &Back"));
    SetOwnLabel(*CancelButton(), Translated("&Cancel"));
    if (wxWindow* help = FindWindow(wxID_HELP))
        SetOwnLabel(*help, Translated("&Help"));
    // Keyboard order: Next, Cancel, Help, Back.
    CancelButton()->MoveAfterInTabOrder(NextButton());
    if (wxWindow* help = FindWindow(wxID_HELP)) {
        help->MoveAfterInTabOrder(CancelButton());
        BackButton()->MoveAfterInTabOrder(help);
    }
}

void MyWizard::PlaceBrand() {
    const wxWindow* first = FindWindow(wxID_HELP) ? FindWindow(wxID_HELP) : BackButton();
    const int left = FromDIP(15);
    brand_->Move(left, first->GetPosition().y + (first->GetSize().y - brand_->GetSize().y) / 2);
    const int overlap = left + brand_->GetSize().x + FromDIP(10) - first->GetPosition().x;
    if (overlap > 0) {
        SetMinSize(wxSize(GetSize().x + overlap, GetMinSize().y));
        SetSize(GetSize().x + overlap, GetSize().y);
    }
}

void MyWizard::Run() {
    Raise();
    SetFocus();
    RunWizard(Page(WizardPageId::Intro));
}

WizardPage* MyWizard::Page(WizardPageId id) const { return pages_[static_cast<size_t>(id)]; }

PageFlowFacts MyWizard::FlowFacts() const {
    return PageFlowFacts::Of(installer, previousSelected, typePage_->InstallHereSelected());
}

wxButton* MyWizard::NextButton() const { return static_cast<wxButton*>(FindWindow(wxID_FORWARD)); }
wxButton* MyWizard::BackButton() const { return static_cast<wxButton*>(FindWindow(wxID_BACKWARD)); }
wxButton* MyWizard::CancelButton() const { return static_cast<wxButton*>(FindWindow(wxID_CANCEL)); }

void MyWizard::Advance() {
    auto* click = new wxCommandEvent(wxEVT_BUTTON, wxID_FORWARD);
    click->SetEventObject(NextButton());  // the toolkit checks where a click came from
    QueueEvent(click);
}

void MyWizard::OnCleanupDone(bool success) {
    auto* done = new WorkerEvent(kEventTaskDone, kCleanupDoneCode);
    done->succeeded = success;
    QueueEvent(done);
}

void MyWizard::OnHelp(wxWizardEvent&) {
    const auto* page = dynamic_cast<const WizardPage*>(GetCurrentPage());
    if (page != nullptr)
        platform::OpenWithShell(installer.HelpAddress(static_cast<int>(page->Id())));  // a failure shows nothing
}

void MyWizard::OnCancel(wxWizardEvent& event) {
    installer.PauseCurrent();
    const std::string state = cleanupRunning_
                                  ? Tr("Rollback is not complete.") + "\n" +
                                        Tr("If you quit now, some installation files may persist.")
                                  : Tr("Installation is not complete.") + "\n" +
                                        Tr("If you quit now, the application will not be installed.");
    const bool quit = AskYesNo(this, installer.SetupTitle(), state + "\n\n" + Tr("Exit this program?"));
    installer.ResumeCurrent();
    if (!quit) {
        event.Veto();
        return;
    }
    installer.StopCurrent();
    if (cleanupRunning_)
        return;  // the second confirmed cancel closes at once
    cleanupRunning_ = true;
    ActionArguments arguments;
    arguments.cleanupListener = this;
    installer.StartAction(kActionRemoveInstallation, arguments);
    NextButton()->Disable();
    BackButton()->Disable();
    CancelButton()->Disable();
    busyCursor_ = std::make_unique<wxBusyCursor>();
    event.Veto();
}

void MyWizard::OnCleanupEnded(WorkerEvent& event) {
    if (event.GetId() != kEventTaskDone || event.code != kCleanupDoneCode) {
        event.Skip();
        return;
    }
    busyCursor_.reset();
    if (!event.succeeded)
        ShowWarning(this, installer.SetupTitle(),
                    WithValue(Tr("It was not possible to delete some files or folders\nfrom the folder '%s'."),
                              installer.packageFolderName) +
                        "\n\n" + Tr("You may need to delete these items manually.") + "\n");
    CancelButton()->Disable();
    EndModal(wxID_CANCEL);
}

void MyWizard::OnLeftDown(wxMouseEvent& event) {
    if (event.ControlDown() && event.ShiftDown())
        platform::OpenWithShell(installer.programFolder + "../");  // the folder of the logs
    event.Skip();
}
