#pragma once
// "Online Store - Product Options" for a web that keeps its options in st_prodopt: the current
// product's options beside the options of every product, from which they can be copied. Thin
// over CProductOptionRecords.

#include <wx/listctrl.h>

#include "store/ProductOptionRecords.h"
#include "ui/base/ContextHelpDialog.h"

class CProductOptionsDlg : public CContextHelpDialog
{
public:
    enum {
        IDD = 1542,
        IDC_NEW = 1099,
        IDC_COPY = 1112,
        IDC_NAME = 1113,
        IDC_OPTION = 1114,
        IDC_CURRENT = 1115,
        IDC_ALL = 1116,
        IDC_DUPLICATES = 1119,
        IDC_NAME_LABEL = 1120,
        IDC_OPTION_LABEL = 1121,
        IDC_DELETE = 1106,
        IDC_UPDATE = 1126,
    };
    CProductOptionsDlg(wxWindow* parent, const CString& webFolder, const CString& productId,
                       const CString& productName);

    CProductOptionRecords& Records() { return m_records; }
    BOOL OnCommand(int id) override;
    void SelectCurrent(int row);

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();
    void StartNewEntry();
    void OnUpdate();
    void OnDelete();
    void OnCopy();
    void RemoveDuplicatesWhenAsked();
    wxListCtrl* List(int id) const { return static_cast<wxListCtrl*>(FindWindow(id)); }
    CString EditText(int id) const;
    void SetEditText(int id, const CString& text);

    CProductOptionRecords m_records;
    CString m_productName;
    int m_current = -1;
    CString m_lastName, m_lastOption;
};
