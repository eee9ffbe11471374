// The page wizards the designer starts for a page type.

#include "platform/core/MessageBox.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignerUi.h"
#include "wizards/WizardStrings.h"
#include "wizards/ui/DiscussionGroupWizard.h"
#include "wizards/ui/FormWizard.h"
#include "wizards/ui/SearchWizard.h"
#include "wizards/ui/SecurityWizard.h"

namespace {
StoreDataRunner& StoreData()
{
    static StoreDataRunner runner;
    return runner;
}
StoreWizardRunner& StoreWizard()
{
    static StoreWizardRunner runner;
    return runner;
}
} // namespace

// The one place that says which page wizards and data steps exist; the page-type list and the
// Wizard and Data buttons follow it.
bool IsPageWizardBuilt(int type, PageWizardStep step)
{
    switch (type) {
    case PAGE_SEARCH:
    case PAGE_FORM: return step == PageWizardStep::Wizard;
    // The discussion topics and the logon switches are the data of their pages.
    case PAGE_DISCUSSION:
    case PAGE_LOGON: return step == PageWizardStep::Data;
    // The store's data sheet and its wizard, once the program has handed them in.
    case PAGE_STORE: return step == PageWizardStep::Data ? HasStoreDataRunner() : HasStoreWizardRunner();
    default: return false;
    }
}

void SetStoreDataRunner(StoreDataRunner runner)
{
    StoreData() = std::move(runner);
}

bool HasStoreDataRunner()
{
    return static_cast<bool>(StoreData());
}

void SetStoreWizardRunner(StoreWizardRunner runner)
{
    StoreWizard() = std::move(runner);
}

bool HasStoreWizardRunner()
{
    return static_cast<bool>(StoreWizard());
}

WizardResult CDesignerUi::RunStoreWizard(HSITEITEM)
{
    if (!StoreWizard()) return WizardResult::NoWizard;
    return StoreWizard()(m_pParent, m_strWebFolder) == ID_WIZFINISH ? WizardResult::Finish : WizardResult::Cancel;
}

WizardResult CDesignerUi::RunWizard(int type, HSITEITEM item, BOOL)
{
    if (type == PAGE_STORE && StoreData())
        return StoreData()(m_pParent, m_strWebFolder) == IDOK ? WizardResult::Finish : WizardResult::Cancel;
    CWebIndexPage* page = item ? item->GetPage() : nullptr;
    if (type == PAGE_SEARCH && page) {
        const CSearchWizardSetup setup{m_strWebFolder, m_strDataFolder, m_strWebName};
        return RunSearchWizard(m_pParent, *page, setup) == ID_WIZFINISH ? WizardResult::Finish : WizardResult::Cancel;
    }
    if (type == PAGE_DISCUSSION)
        return RunDiscussionGroupWizard(m_pParent, m_strWebFolder) == ID_WIZFINISH ? WizardResult::Finish
                                                                                   : WizardResult::Cancel;
    // The logon page's switches are the web's security settings.
    if (type == PAGE_LOGON)
        return RunSecurityWizard(m_pParent, m_strWebFolder) == ID_WIZFINISH ? WizardResult::Finish
                                                                            : WizardResult::Cancel;
    if (type == PAGE_FORM && page)
        return RunFormWizard(m_pParent, *page, m_strWebFolder, m_strDataFolder) == ID_WIZFINISH ? WizardResult::Finish
                                                                                                : WizardResult::Cancel;
    return WizardResult::NoWizard;
}
