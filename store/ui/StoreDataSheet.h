#pragma once
// The "Online Store Data Definition" sheet: the catalogue, payment methods, shipping rates and
// tax rates. Each list page is thin over its window-free model (store/StoreDataLists.h): it shows
// the rows, runs its dialog and asks the model; the sheet's OK has each shown page write its
// table, Cancel leaves the tables as they were.

#include <functional>
#include <memory>

#include <wx/listctrl.h>

#include "store/StoreDataLists.h"
#include "ui/base/ContextHelpDialog.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

class CWebDataDlg1;
class CWebDataFrame;

// A list page over one of the store's list tables.
class CStoreListPage : public CPropertyPage
{
public:
    struct Ids
    {
        const char* layout;
        int list, add, modify, remove;
    };
    CStoreListPage(UINT templateId, const char* caption, const Ids& ids);

    wxListCtrl* GetList() const;
    int GetSelectedRow() const;
    void SelectRow(int row);
    virtual CStoreListModel& Model() = 0;

    // The buttons' commands (also driven by tests).
    virtual void OnAdd() = 0;
    virtual void OnModify() = 0;
    virtual void OnDelete();
    // The sheet's OK: writes the table when the rows changed.
    void OnOK() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    // Shows the message for a table that could not be read.
    virtual void ReportLoad(int result) = 0;
    // The width of the column that shows `field` (0 hides it).
    virtual int ColumnWidth(int field) const = 0;
    // Shows the rows again and selects `select` (-1: none).
    void Fill(int select = -1);
    void EnableRowButtons();
    // Asks before a row goes; false when the user said No.
    static bool ConfirmRemove();

    CString m_webFolder;
    Ids m_ids;

private:
    void OnListSelection(wxListEvent& event);
    void OnListActivated(wxListEvent& event);
    void OnButton(wxCommandEvent& event);
};

class CStoreDataCreditCards : public CStoreListPage
{
public:
    enum { IDD = 1546 };
    explicit CStoreDataCreditCards(const CString& webFolder);
    CStoreListModel& Model() override { return m_model; }
    CPaymentMethods& Methods() { return m_model; }
    void OnAdd() override;
    void OnModify() override;

protected:
    void ReportLoad(int result) override;
    int ColumnWidth(int field) const override { return field == 2 ? 200 : 0; }

private:
    CPaymentMethods m_model;
};

class CStoreDataShipping : public CStoreListPage
{
public:
    enum { IDD = 1548 };
    explicit CStoreDataShipping(const CString& webFolder);
    CStoreListModel& Model() override { return m_model; }
    CShippingRates& Rates() { return m_model; }
    void OnAdd() override;
    void OnModify() override;
    void OnDelete() override;

protected:
    void ReportLoad(int result) override;
    int ColumnWidth(int field) const override;

private:
    CShippingRates m_model;
};

class CStoreDataTax : public CStoreListPage
{
public:
    enum { IDD = 1547 };
    explicit CStoreDataTax(const CString& webFolder);
    CStoreListModel& Model() override { return m_model; }
    CTaxRates& Rates() { return m_model; }
    void OnAdd() override;
    void OnModify() override;

protected:
    void ReportLoad(int result) override;
    int ColumnWidth(int field) const override { return field == 1 ? 0 : 120; }

private:
    CTaxRates m_model;
};

// The page "Categories && Products": the catalogue panel as a page of the sheet.
class CStoreCatalogPage : public CPropertyPage
{
public:
    enum { IDD = 1567 };
    explicit CStoreCatalogPage(const CString& webFolder);
    CWebDataDlg1* GetPanel() const;
    // How "Add Product..." (and a product row's edit) reach the products dialog.
    std::function<void(CWebDataFrame&)> m_addProduct;

protected:
    bool BuildPage(wxWindow* parent) override;

private:
    CString m_webFolder;
};

class CStoreDefineData : public CNoApplyPropertySheet
{
public:
    CStoreDefineData(const char* caption, const CString& webFolder, wxWindow* parent = nullptr, UINT selectPage = 0);

    CStoreCatalogPage m_catalog;
    CStoreDataCreditCards m_payment;
    CStoreDataShipping m_shipping;
    CStoreDataTax m_tax;

private:
    void AddPages();
};

// Makes the store's tables on its first use in the web, checks the five it needs (warning about
// the missing ones) and runs the sheet. The sheet's result, or IDCANCEL when it did not open.
int RunStoreDataDefinition(wxWindow* parent, const CString& webFolder);

// ---- the pages' dialogs -------------------------------------------------------------------------

class CPaymentMethodDlg : public CContextHelpDialog
{
public:
    enum { IDD = 261, IDC_NAME = 1215, IDC_VALIDATE = 1005 };
    CPaymentMethodDlg(wxWindow* parent, const CPaymentMethods& methods, int modifiedRow);

    CString m_name;
    int m_validate = 1;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    const CPaymentMethods& m_methods;
    int m_modifiedRow;
};

class CShippingUnitDlg : public CContextHelpDialog
{
public:
    enum { IDD = 1553, IDC_START = 1171, IDC_RATE = 1228, IDC_LESS_THAN = 1229, IDC_SHIP_BY = 1231 };
    CShippingUnitDlg(wxWindow* parent, const CShippingRates& rates, int modifiedRow);

    CString m_startFrom = "0";
    CString m_rate;
    CString m_lessThan;
    CString m_shipBy;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void UpdateOk();
    const CShippingRates& m_rates;
    int m_modifiedRow;
};

class CTaxRateDlg : public CContextHelpDialog
{
public:
    enum { IDD = 262, IDC_AREA = 1130, IDC_PROMPT = 1224, IDC_RATE = 1221, IDC_STATE = 1222, IDC_ZIP = 1223 };
    CTaxRateDlg(wxWindow* parent, bool add);

    CString m_area;
    CString m_kind; // "State" or "Zipcode"
    double m_rate = 0;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void SetKind(bool state);
    bool ReadRate(double& rate) const;
    void UpdateOk();
    bool m_add;
};
