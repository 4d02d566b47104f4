/*
 * Each page finds its neighbours by passing its own id and the wizard's current flow facts to
 * PreviousPage or NextPage, then turning the resulting id into a page through the wizard.
 */
#include "wizard/WizardPage.h"

#include "wizard/MyWizard.h"

WizardPage::WizardPage(MyWizard& wizard, WizardPageId id) : wxWizardPage(&wizard), wizard_(wizard), id_(id) {}

wxWizardPage* WizardPage::GetPrev() const { return wizard_.Page(PreviousPage(id_, wizard_.FlowFacts())); }

wxWizardPage* WizardPage::GetNext() const { return wizard_.Page(NextPage(id_, wizard_.FlowFacts())); }
