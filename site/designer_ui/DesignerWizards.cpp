// The page wizards the designer starts for a page type.

#include "platform/core/MessageBox.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignerUi.h"
#include "wizards/WizardStrings.h"
#include "wizards/ui/FormWizard.h"
#include "wizards/ui/SearchWizard.h"

// Search and form wizards edit the entry itself, so a null item, or an item without a page, ends
// in NoWizard like an unsupported type. Only ID_WIZFINISH becomes Finish; whatever else a wizard
// returns counts as Cancel.
WizardResult CDesignerUi::RunWizard(int type, HSITEITEM item, BOOL)
{
    CWebIndexPage* page = item ? item->GetPage() : nullptr;
    if (type == PAGE_SEARCH && page) {
        const CSearchWizardSetup setup{m_strWebFolder, m_strDataFolder, m_strWebName};
        return RunSearchWizard(m_pParent, *page, setup) == ID_WIZFINISH ? WizardResult::Finish : WizardResult::Cancel;
    }
    if (type == PAGE_FORM && page)
        return RunFormWizard(m_pParent, *page, m_strWebFolder, m_strDataFolder) == ID_WIZFINISH ? WizardResult::Finish
                                                                                                : WizardResult::Cancel;
    return WizardResult::NoWizard;
}
