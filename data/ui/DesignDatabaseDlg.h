#pragma once
// CDesignDatabaseDlg: "Design Database", the fields of one table: a list of the fields and one
// entry area (name, display name, type, width, decimals, required, key, sort order). The window
// is thin over CTableDesign, which keeps the list and the rows and commits them.

#include <memory>

#include <wx/imaglist.h>

#include "ui/base/ContextHelpDialog.h"
#include "data/ImportCatalog.h"
#include "data/TableDesign.h"

class wxListCtrl;
class wxListEvent;

class CDesignDatabaseDlg : public CContextHelpDialog
{
public:
    enum {
        IDD = 1565,
        IDC_ADD = 1001,
        IDC_REMOVE = 1002,
        IDC_TYPE = 1003,
        IDC_MOVE_UP = 1004,
        IDC_MOVE_DOWN = 1005,
        IDC_PRIMARY_KEY = 1006,
        IDC_REQUIRED = 1007,
        IDC_NAME = 1008,
        IDC_DUPLICATES = 1010,
        IDC_FIELD_LIST = 1011,
        IDC_WIDTH = 1013,
        IDC_MODIFY = 1014,
        IDC_DECIMAL = 1015,
        IDC_KEY = 1030,
        IDC_ASCENDING = 1041,
        IDC_DESCENDING = 1042,
        IDC_SORT_GROUP = 1043,
        IDC_KEY_GROUP = 1044,
        IDC_DISPLAY = 1170,
        IDC_STATUS = 1221,
    };

    // `folder` ends in "/"; mode 0 template, 1 create, 2 modify, 3 import.
    CDesignDatabaseDlg(const CString& folder, int mode, wxWindow* parent);
    ~CDesignDatabaseDlg() override;

    // Mode 2 on rows the caller holds (a wizard's copies of its dictionary rows) instead of a
    // table picked from the folder: the rows are edited in place and nothing is committed; the
    // caller reads them back after OK. Call before DoModal.
    void SupplyRows(CDataDictionaryRowArray* rows, const CString& tableName)
    {
        m_pSuppliedRows = rows;
        m_strSuppliedTable = tableName;
    }

    // Cancel (or -1) when the opening ended the dialog before it showed.
    int DoModal() override;
    CTableDesign& GetDesign() { return *m_pDesign; }
    const CFieldEntry& GetEntry() const { return m_entry; }

    // Commands and notifications (also driven by tests).
    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnKey();
    void OnPrimaryKey();
    void OnDuplicates();
    void OnTypeChange();
    void OnNameChange();
    void OnKillFocusFieldName();
    void OnKillFocusDisplayName();
    void OnFieldSelected(int listRow);
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(int id) override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    // The ODBC column list of modes 0 and 3; false when it cannot be loaded.
    virtual bool LoadOdbcColumns();
    // The Table Name dialog at commit (modes 0, 1, 3); false when cancelled.
    virtual bool AskTableName(CString& name);
    // The table picker of mode 2; false when cancelled.
    virtual bool PickTable(CString& table);
    // The ODBC table of modes 0 and 3 ("Select table"); false when cancelled.
    virtual bool ChooseOdbcTable(CString& dataSource, CString& table);
    // A new name for a column that cannot be a field name ("New Field Name"); false when
    // cancelled.
    virtual bool AskNewFieldName(CString& name);

private:
    bool OpenDesign();
    void FillFieldList();
    void ReadEntry();
    // The entry into the controls; with `keepTypedNumbers`, a Width or Decimal box whose text is
    // no number keeps it (the entry's number did not change, and the user's text is not lost).
    void ShowEntry(bool keepTypedNumbers = false);
    // The whole number in the box `id` (an empty box is 0); false when its text is none.
    bool ReadTypedNumber(int id, int& value) const;
    // Before Add and Modify: false, after saying so and focusing the box, when an enabled Width or
    // Decimal box holds something other than a whole number.
    bool CheckTypedNumbers();
    void ResetFieldEntry();
    void RefreshFieldButtons();
    void UpdateKeyControls();
    void ApplyTypeControls();
    void SelectListItem(int row);
    void FocusName();
    wxListCtrl* List() const;
    void EnableId(int id, bool enable);

    std::unique_ptr<CTableDesign> m_pDesign;
    // The source of modes 0 and 3: its connection, column catalogue and (mode 3) its rows.
    std::unique_ptr<CDatabase> m_pSourceDatabase;
    std::unique_ptr<CColumns> m_pColumns;
    std::unique_ptr<CFldContent> m_pImportContent;
    CString m_strSourceTable;
    CDataDictionaryRowArray* m_pSuppliedRows = nullptr;
    CString m_strSuppliedTable;
    CString m_strFolder;
    int m_nMode;
    CFieldEntry m_entry;
    bool m_bNewPending = false;
    bool m_bOpenFailed = false;
    bool m_bUpdating = false;
    wxImageList m_images;
};
