#pragma once
// CNoApplyPropertySheet: the base of the program's property sheets. No Apply button; by
// default only OK and Help show (OK where Apply stood); a derived sheet that sets m_bOkOnly to
// 0 before the sheet opens keeps Cancel. Help asks for the sheet help override when a page set
// one (see HelpRouting.h), else for the active page's template id. The close box and Escape
// still cancel when Cancel is hidden.

#include "ui/base/PropertySheet.h"

class CNoApplyPropertySheet : public CPropertySheet
{
public:
    CNoApplyPropertySheet(UINT captionId, wxWindow* parent = nullptr, UINT selectPage = 0);
    CNoApplyPropertySheet(const char* caption, wxWindow* parent = nullptr, UINT selectPage = 0);

    BOOL OnCommand(int id) override;
    virtual void OnHelpCommand();

protected:
    BOOL OnInitDialog() override;
    void OnHelp() override { OnHelpCommand(); }

    int m_bOkOnly = 1;
};
