#pragma once
// A product's options on screen: "On-Line Store Product Options" lists them and runs the option
// wizard (the "Option" page and the "Option Values" page) to add or change one; the value dialog
// edits one value. All rules are the window-free models' (store/ProductOptions.h).

#include <memory>

#include <wx/listctrl.h>

#include "store/ProductOptions.h"
#include "ui/base/ContextHelpDialog.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

class COptionPage : public CPropertyPage
{
public:
    enum { IDD = 353, IDC_NAME = 1280, IDC_RADIO = 1281, IDC_CHECKBOX = 1282, IDC_LISTBOX = 1026, IDC_TEXT = 1027 };
    COptionPage();

    CString m_name;
    CString m_originalName;
    CString m_type; // "Radio", "CheckBox", "ListBox" or "Text" while the page runs; upper case after OK
    std::vector<CString> m_otherNames;
    bool m_valid = false;

    // The type the radio buttons show now.
    CString CurrentType() const;
    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
};

class COptionValuesPage : public CPropertyPage
{
public:
    enum { IDD = 354, IDC_LIST = 1011, IDC_ADD = 1283, IDC_MODIFY = 1284, IDC_DELETE = 1285 };
    COptionValuesPage(const CString& webFolder, double optionId, double nextValueId, COptionPage& optionPage);

    COptionValues& Values() { return m_values; }
    wxListCtrl* GetList() const;
    bool m_maySave = false;

    void OnAdd();
    void OnModify();
    void OnDelete();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void Fill();
    void EnableRowButtons();
    void OnButton(wxCommandEvent& event);
    void OnListEvent(wxListEvent& event);
    COptionValues m_values;
    COptionPage& m_optionPage;
};

class CStoreProductOptionWizard : public CNoApplyPropertySheet
{
public:
    CStoreProductOptionWizard(const CString& webFolder, double optionId, double nextValueId, const CString& name,
                              const CString& type, const std::vector<CString>& otherNames, wxWindow* parent);

    BOOL OnCommand(int id) override;
    // After the sheet ended with OK: whether the option may be saved, and what it became.
    bool IsValid() const;
    const CString& GetOptionName() const { return m_option.m_name; }
    const CString& GetOptionType() const { return m_option.m_type; }
    double GetNextValueId() { return m_values.Values().GetNextValueId(); }

    COptionPage m_option;
    COptionValuesPage m_values;

private:
    CString m_webFolder;
    double m_optionId;
};

class COptionValueDlg : public CContextHelpDialog
{
public:
    enum { IDD = 355, IDC_VALUE = 1286, IDC_PRICE = 1287 };
    COptionValueDlg(wxWindow* parent, const COptionValues& values, bool add);

    CString m_value;
    CString m_original;
    double m_price = 0;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const COptionValues& m_values;
    bool m_add;
};

class CStoreProductOptionsDlg : public CContextHelpDialog
{
public:
    enum { IDD = 352, IDC_LIST = 1011, IDC_ADD = 1279, IDC_MODIFY = 1278, IDC_DELETE = 1277, IDC_DELETE_ALL = 1288 };
    CStoreProductOptionsDlg(wxWindow* parent, const CString& webFolder, double productId, const CString& productName);

    CProductOptions& Options() { return m_options; }
    wxListCtrl* GetList() const;
    BOOL OnCommand(int id) override;
    void OnAdd();
    void OnModify();

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The list has no Cancel, only Done: Esc and the close button do what Done does, so that an
    // option is never left behind while its values are stored.
    void OnCancel() override;

private:
    void Fill();
    void EnableButtons();
    bool RunWizard(double optionId, const CString& name, const CString& type, CString& newName, CString& newType,
                   double& nextValueId);
    CString m_webFolder;
    CString m_productName;
    CProductOptions m_options;
};
