#pragma once
// "Java Applet Settings" and its "Parameters" dialog, thin over CAppletModel and CParameterModel.

#include "editor/dialogs/AppletModel.h"
#include "ui/base/ContextHelpDialog.h"

class wxListCtrl;

class CParametersDlg : public CContextHelpDialog
{
public:
    enum { IDD = 248 };
    CParametersDlg(CParameterModel& model, wxWindow* parent);
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CParameterModel& m_model;
    CParameterModel m_work;
};

class CJavaAppletDlg : public CContextHelpDialog
{
public:
    enum { IDD = 245 };
    // The dialog shows a copy of the model; OK writes the copy back.
    CJavaAppletDlg(CAppletModel& model, wxWindow* parent);

    BOOL OnCommand(int id) override;
    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnBrowse();
    void OnOK() override;
    wxListCtrl* GetList() const;
    const CAppletModel& GetShown() const { return m_work; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillList(int select);
    int GetSelectedRow() const;
    void UpdateButtons();

    CAppletModel& m_model;
    CAppletModel m_work;
};
