#pragma once
// "Page Properties": title, background image and the five body colours, thin over
// CPagePropertiesModel.

#include "editor/dialogs/PagePropertiesModel.h"
#include "ui/base/ContextHelpDialog.h"

class CPagePropertiesDlg : public CContextHelpDialog
{
public:
    enum { IDD = 123 };
    // The dialog shows a copy of the model; OK writes the copy back.
    CPagePropertiesDlg(CPagePropertiesModel& model, wxWindow* parent, UINT templateId = IDD);
    BOOL OnCommand(int id) override;
    void OnBrowse();
    void OnPickColor(int index);
    void OnOK() override;
    const CPagePropertiesModel& GetShown() const { return m_work; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowSwatches();
    CPagePropertiesModel& m_model;
    CPagePropertiesModel m_work;
};
