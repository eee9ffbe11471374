#pragma once
// "Page Properties": the sheet the site designer's Properties command opens on one entry of the
// site tree. The values live in a CPagePropsRules; the five pages show and edit them, and OK
// writes them back into the entry through SaveToPage. Cancel leaves the entry and the web's
// files as they were.

#include "ui/base/NoApplyPropertySheet.h"
#include "site/designer_ui/DesignWebAddBanner.h"
#include "site/designer_ui/DesignWebAddGeneral.h"
#include "site/designer_ui/DesignWebAddLink.h"
#include "site/designer_ui/DesignWebAddMenu.h"
#include "site/designer_ui/DesignWebAddSecurity.h"
#include "site/designer/PagePropsRules.h"

class CDesignWebPageProps : public CNoApplyPropertySheet
{
public:
    CDesignWebPageProps(const char* caption, wxWindow* parent, UINT selectPage, const CString& webFolder);

    // Set by the designer before LoadFromPage.
    CWebIndexPage* m_pPage = nullptr;
    const CWebIndexPage* m_pParentPage = nullptr;
    BOOL m_bIsHome = FALSE;

    // Adds the pages and copies the entry's values into them.
    void LoadFromPage();
    // After OK: writes the values back into the entry. FALSE when an image copy failed.
    BOOL SaveToPage();

    CPagePropsRules& Rules() { return m_rules; }

private:
    CPagePropsRules m_rules; // before the pages, which keep a reference to it

public:
    CDesignWebAddGeneral m_general;
    CDesignWebAddMenu m_menu;
    CDesignWebAddBanner m_banner;
    CDesignWebAddSecurity m_security;
    CDesignWebAddLink m_link;
};
