#pragma once
// The "Security" page of the page properties sheet: access for registered users only, with the
// user and group names (stored in lower case).

#include "ui/base/PropertyPage.h"

class CPagePropsRules;

class CDesignWebAddSecurity : public CPropertyPage
{
public:
    enum {
        IDD = 322,
        IDC_SECURE = 1103,
        IDC_USER = 1002,
        IDC_GROUP = 1009,
        IDC_USER_LABEL = 11002,
        IDC_GROUP_LABEL = 11009
    };
    explicit CDesignWebAddSecurity(CPagePropsRules& rules);

    void OnOK() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void enableNames();

    CPagePropsRules& m_rules;
};
