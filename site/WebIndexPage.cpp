/*
 * Sorts page types into groups, copies a page's stored fields and reports file name changes to the
 * tree holding the page. Setters and wholesale copies both end in CPageTreeLink::Bump, which
 * raises the tree's counter.
 */
#include "site/WebIndexPage.h"

bool IsWizardPageType(int type)
{
    return type == PAGE_WIZARD_2010 || type == PAGE_WIZARD_LINK || type == PAGE_ADMIN_HOME || type == PAGE_WIZARD_2015;
}

bool IsLinkPageType(int type)
{
    return type == PAGE_LINK || type == PAGE_WIZARD_LINK;
}

// The new link starts without a counter; only the tree of the page moved from is told.
CPageTreeLink::CPageTreeLink(CPageTreeLink&& from) noexcept
{
    from.Bump();
}

CPageTreeLink& CPageTreeLink::operator=(const CPageTreeLink&) noexcept
{
    Bump();
    return *this;
}

// Neither side's counter pointer is moved, so both pages stay tied to their own trees.
CPageTreeLink& CPageTreeLink::operator=(CPageTreeLink&& from) noexcept
{
    Bump();
    from.Bump();
    return *this;
}

// Does nothing for a page outside a tree. It can be const because it changes the counter pointed
// to, not the link.
void CPageTreeLink::Bump() const
{
    if (m_pChangeCount) ++*m_pChangeCount;
}

void CWebIndexPage::SetFileName(CString& field, const CString& name)
{
    field = name;
    m_link.Bump();
}

// Fields are listed by hand, so a new stored field must be added here or it is lost when a page is
// added or moved. The names are assigned directly, making one bump serve for all five.
void CWebIndexPage::CopyStoredFields(const CWebIndexPage& o)
{
    // The file names change with the rest.
    m_link.Bump();
    m_nPageType = o.m_nPageType;
    m_nLevel = o.m_nLevel;
    m_strTitle = o.m_strTitle;
    m_strHtmlFile = o.m_strHtmlFile;
    m_strCgiFile = o.m_strCgiFile;
    m_strDataFile = o.m_strDataFile;
    m_bMenuNew = o.m_bMenuNew;
    m_nMenuItem = o.m_nMenuItem;
    m_strMenuText = o.m_strMenuText;
    m_bBodyLink = o.m_bBodyLink;
    m_nDirty = o.m_nDirty;
    m_nRemovable = o.m_nRemovable;
    m_strLinkBack = o.m_strLinkBack;
    m_strLinkPage = o.m_strLinkPage;
    m_strMenuCustomImg = o.m_strMenuCustomImg;
    m_strMenuOnCustomImg = o.m_strMenuOnCustomImg;
    m_strSubmenuCustomImg = o.m_strSubmenuCustomImg;
    m_strSubmenuOnCustomImg = o.m_strSubmenuOnCustomImg;
    m_strLinkParms = o.m_strLinkParms;
    m_bVerticalMenu = o.m_bVerticalMenu;
    m_bVerticalSubmenu = o.m_bVerticalSubmenu;
    m_nBannerOptions = o.m_nBannerOptions;
    m_strBannerText = o.m_strBannerText;
    m_strBannerSourceFile = o.m_strBannerSourceFile;
    m_nStyleMode = o.m_nStyleMode;
    m_bDisableMenu = o.m_bDisableMenu;
    m_bDisableSubmenu = o.m_bDisableSubmenu;
    m_nSecure = o.m_nSecure;
    m_bSecureDisabled = o.m_bSecureDisabled;
    m_strUser = o.m_strUser;
    m_strGroup = o.m_strGroup;
    m_strEmailFile = o.m_strEmailFile;
    m_strReadmeFile = o.m_strReadmeFile;
}
