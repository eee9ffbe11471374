/*
 * Moves one site-tree entry's values into the sheet and back. The caller sets the entry, its
 * parent and the home flag, calls LoadFromPage, runs the sheet, and calls SaveToPage only after
 * OK.
 */
#include "site/designer_ui/DesignWebPageProps.h"

#include "platform/core/UserPrompt.h"

CDesignWebPageProps::CDesignWebPageProps(const char* caption, wxWindow* parent, UINT selectPage,
                                         const CString& webFolder)
    : CNoApplyPropertySheet(caption, parent, selectPage), m_rules(webFolder), m_general(m_rules), m_menu(m_rules),
      m_banner(m_rules), m_security(m_rules), m_link(m_rules)
{
    // Cancel must be offered: it is how the user leaves the entry as it was.
    m_bOkOnly = 0;
}

void CDesignWebPageProps::LoadFromPage()
{
    if (!m_pPage) return;
    m_rules.Load(*m_pPage);
    AddPage(&m_general);
    AddPage(&m_menu);
    AddPage(&m_banner);
    AddPage(&m_security);
    // The menu and banner pages also need facts about the entry's place and type, handed over here
    // before the sheet runs.
    m_menu.m_pParentPage = m_pParentPage;
    m_menu.m_bIsHome = m_bIsHome;
    m_menu.m_bNoMenu = m_pPage->m_bDisableMenu;
    m_banner.m_bHomeType = m_pPage->m_nPageType == PAGE_HOME;
    m_banner.m_strEntryBannerText = m_pPage->m_strBannerText;
    if (m_rules.m_bHasLinkPage) {
        AddPage(&m_link);
        if (m_rules.m_bStartOnLink) SetActivePage(&m_link);
    }
}

BOOL CDesignWebPageProps::SaveToPage()
{
    if (!m_pPage) return FALSE;
    const BOOL saved = m_rules.Save(*m_pPage);
    // Notices are shown whether or not the save succeeded.
    ShowUserResult(m_rules.TakeNotices());
    return saved;
}
