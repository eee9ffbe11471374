#pragma once
// The "General" page of the page properties sheet: the title and the style-sheet switch.

#include "ui/base/PropertyPage.h"

class CPagePropsRules;

class CDesignWebAddGeneral : public CPropertyPage
{
public:
    enum { IDD = 1589, IDC_TITLE = 1233, IDC_NO_STYLE = 1242 };
    explicit CDesignWebAddGeneral(CPagePropsRules& rules);

protected:
    bool BuildPage(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CPagePropsRules& m_rules;
};
