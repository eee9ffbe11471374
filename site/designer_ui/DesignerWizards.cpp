// The page wizards the designer starts for a page type.

#include "platform/core/MessageBox.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignerUi.h"
#include "wizards/WizardStrings.h"
#include "wizards/ui/SearchWizard.h"

namespace {
StoreDataRunner& StoreData()
{
    static StoreDataRunner runner;
    return runner;
}
} // namespace

void SetStoreDataRunner(StoreDataRunner runner)
{
    StoreData() = std::move(runner);
}

bool HasStoreDataRunner()
{
    return static_cast<bool>(StoreData());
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
    if (type == PAGE_FORM) {
        // Ends like a cancelled wizard: a new form page is taken out again rather than left
        // without its form.
        AfxMessageBox(IDS_FORM_WIZARD_MISSING, MB_OK | MB_ICONINFORMATION);
        return WizardResult::Cancel;
    }
    return WizardResult::NoWizard;
}
