#pragma once
// "Comment Properties", "Tagname", "Anchor Properties" and "Horizontal Rule Properties", thin
// over their models. Each shows a copy of its model and writes it back only on OK.

#include "editor/dialogs/SmallElementModels.h"
#include "ui/base/ContextHelpDialog.h"

class CCommentDlg : public CContextHelpDialog
{
public:
    enum { IDD = 226 };
    CCommentDlg(CCommentModel& model, wxWindow* parent);
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CCommentModel& m_model;
    CCommentModel m_work;
};

class CTagnameDlg : public CContextHelpDialog
{
public:
    enum { IDD = 1588 };
    CTagnameDlg(CTagnameModel& model, wxWindow* parent);
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CTagnameModel& m_model;
    CTagnameModel m_work;
};

class CAnchorDlg : public CContextHelpDialog
{
public:
    enum { IDD = 203 };
    CAnchorDlg(CAnchorModel& model, wxWindow* parent);
    BOOL OnCommand(int id) override;
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CAnchorModel& m_model;
    CAnchorModel m_work;
};

class CHorRuleDlg : public CContextHelpDialog
{
public:
    enum { IDD = 223 };
    CHorRuleDlg(CHorRuleModel& model, wxWindow* parent);
    void OnPercentage();
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CHorRuleModel& m_model;
    // The entries as shown: the model's record takes them only when all are in range.
    CRuleRecord m_entries;
    int m_nUnit = 1; // 0 pixels, 1 percentage
};
