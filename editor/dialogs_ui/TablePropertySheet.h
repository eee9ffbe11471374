#pragma once
// The "Table Properties" sheet (its Cell, Table and Row pages) and the "Table" dialog of
// Insert Table, thin over CTableSheetModel and CInsertTableModel.

#include "editor/dialogs/TableSheetModel.h"
#include "ui/base/ContextHelpDialog.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

// Fill and read the controls of the Table-page layout in a dialog window. Reading takes every
// entry or none: on a faulty number it shows "Invalid Values entered!!" and answers FALSE.
void FillTableControls(wxWindow* dialog, const CTableAttributes& record);
BOOL ReadTableControls(wxWindow* dialog, CTableAttributes* record);
// The width and height fields follow their unit lists.
void SyncTableUnitFields(wxWindow* dialog);

class CTablePage : public CPropertyPage
{
public:
    enum { IDD = 1574 };
    explicit CTablePage(CTableAttributes* record);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnColor();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CTableAttributes* m_pRecord;
    COLORREF m_color;
    bool m_bColorChanged = false;
};

class CCellPage : public CPropertyPage
{
public:
    enum { IDD = 1571 };
    explicit CCellPage(CCellAttributes* record);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnColor();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CCellAttributes* m_pRecord;
    COLORREF m_color;
    bool m_bColorChanged = false;
};

class CRowPage : public CPropertyPage
{
public:
    enum { IDD = 1573 };
    explicit CRowPage(CRowAttributes* record);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CRowAttributes* m_pRecord;
};

class CTablePropertySheet : public CNoApplyPropertySheet
{
public:
    // The pages work on the model's records; they open on the Cell page.
    CTablePropertySheet(CTableSheetModel& model, wxWindow* parent);
    ~CTablePropertySheet() override;

    BOOL OnCommand(int id) override;
    CCellPage& GetCellPage() { return m_cellPage; }
    CTablePage& GetTablePage() { return m_tablePage; }
    CRowPage& GetRowPage() { return m_rowPage; }

private:
    void OnOK();

    CTableSheetModel& m_model;
    CCellPage m_cellPage;
    CTablePage m_tablePage;
    CRowPage m_rowPage;
};

class CInsertTableDlg : public CContextHelpDialog
{
public:
    enum { IDD = 124, IDC_OK = 32828, IDC_CANCEL = 32829 };
    CInsertTableDlg(CInsertTableModel& model, wxWindow* parent, UINT templateId = IDD);

    BOOL OnCommand(int id) override;
    void OnColor();

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CInsertTableModel& m_model;
    // The colour chosen so far; the model takes it on OK.
    COLORREF m_color = COLORREF(-1);
};
