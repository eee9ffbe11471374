#pragma once
// "Font Style Properties" and "Add List Item", thin over CFontStyleModel and CAddListItemModel.

#include "editor/dialogs/FontStyleModel.h"
#include "ui/base/ContextHelpDialog.h"

class CFontStyleDlg : public CContextHelpDialog
{
public:
    enum { IDD = 406 };
    // The dialog shows a copy of the model; OK writes the copy back.
    CFontStyleDlg(CFontStyleModel& model, wxWindow* parent);
    BOOL OnCommand(int id) override;
    void OnColor();
    void OnOK() override;
    const CFontStyleModel& GetShown() const { return m_work; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFontStyleModel& m_model;
    CFontStyleModel m_work;
};

class CAddListItemDlg : public CContextHelpDialog
{
public:
    enum { IDD = 401 };
    CAddListItemDlg(CAddListItemModel& model, wxWindow* parent);
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void UpdateOk();
    CAddListItemModel& m_model;
    CAddListItemModel m_work;
};
