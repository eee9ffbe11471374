#pragma once
// The "Link" page of the page properties sheet, shown for link entries: the link target and its
// parameters. "Browse &Web..." fills the target with a page of the web (its name in the web),
// "Browse &Net..." with an address the user browses to.

#include "ui/base/PropertyPage.h"

class CPagePropsRules;

class CDesignWebAddLink : public CPropertyPage
{
public:
    enum { IDD = 1602, IDC_URL = 1288, IDC_PARMS = 1234, IDC_BROWSE_WEB = 1289, IDC_BROWSE_NET = 1290 };
    explicit CDesignWebAddLink(CPagePropsRules& rules);

protected:
    bool BuildPage(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void onBrowseWeb();
    void onBrowseNet();
    void setUrl(const CString& url);

    CPagePropsRules& m_rules;
};
