#pragma once
// The window-free core of the table design dialog: its field list (one list row of the 26
// dictionary columns per field), the field rows of the table's dictionary, the checks a field
// entry passes, the Modify command and the commit that writes the dictionary and creates or
// rebuilds the table. The dialog forwards to these operations.

#include <memory>
#include <vector>

#include "data/DataDictionary.h"
#include "data/DataDictionaryRow.h"
#include "data/FieldValidation.h"
#include "platform/core/CString.h"

class CTableDesign
{
public:
    enum Mode { kUseAsTemplate = 0, kCreateNew = 1, kModifyExisting = 2, kImport = 3 };

    // folder ends in "/".
    CTableDesign(const CString& folder, int mode);
    ~CTableDesign();
    CTableDesign(const CTableDesign&) = delete;
    CTableDesign& operator=(const CTableDesign&) = delete;

    // Opening a design on the dialog's own dictionary: mode 2 reads <table>_DEF.dbf of an
    // existing table; the other modes start from an empty design. The field list is filled
    // from the rows.
    int OpenOwnDictionary(const CString& tableName);
    // Outside callers supply their dictionary (or only rows): nothing is committed for them,
    // they read the rows back afterwards.
    void UseSuppliedRows(CDataDictionaryRowArray* rows, CDataDictionary* dictionary, int dictionaryPresent);
    // The list from the rows: every row that is neither "Delete" nor an option.
    void FillFieldList();

    // Field checks over the list and the rows (names and types compared without regard to case).
    int FieldNameExists(const CString& name) const;
    int HasPrimaryKey() const;
    int HasAutoNumberField() const;
    // mode 0 Add, 1 Modify (of the selected list row); 1 when the entry may be taken.
    int ValidateFieldEntry(CFieldEntry& entry, int mode);

    // Add: appends the entry as a list row (and a mirrored field row when the design is backed
    // by the dialog's own dictionary); 1 when it was taken.
    int OnAdd(CFieldEntry& entry);
    // Modify: writes the entry back into the selected list row; 1 when it was taken.
    int OnModify(CFieldEntry& entry);
    void RenameOptionRows(int listRow, const CString& oldName, const CString& newName);
    void MarkRowModified(const CString& fieldNumber);
    void RenameRow(const CString& oldName, const CString& newName);

    // The steps of OK before the design is written.
    void PromoteAddedRows();
    void ApplyRowStatuses();
    void ApplyFieldOrder();
    void ListOptionRows();

    // OK: folds the list into the rows and, for a design on the dialog's own dictionary,
    // commits it; `tableName` is the name given in the Table Name dialog (modes 0, 1, 3; an
    // empty one writes nothing). 1 when the design was committed.
    int OnOK(const CString& tableName = CString());
    // Writes the table and its dictionary; reports failures. 1 when both were written.
    int CommitDesign();
    // Mode 0 on an existing table: the new structure beside it as <table>TempTbl.
    int CreateTableFile(const CString& tablePath);
    static int TableExists(const CString& name);

    // Access for the dialog and for tests.
    std::vector<CDataDictionaryRow>& List() { return m_list; }
    CDataDictionaryRowArray& FieldRows() { return *m_pFieldRows; }
    CDataDictionaryRowArray& OptionRows() { return m_optionRows; }
    void SelectListRow(int row) { m_selected = row; }
    int GetSelectedListRow() const { return m_selected; }
    const CString& GetDictionaryPath() const { return m_strDictionaryPath; }
    int IsEditingNewField() const { return m_bEditingNewField; }
    void SetImporting(int importing) { m_bImporting = importing; }
    int IsDictionaryBacked() const { return m_bDictionaryBacked; }

private:
    int FindListRowFor(const CDataDictionaryRow& row) const;
    void WriteEntryColumns(CDataDictionaryRow& row, CFieldEntry& entry);
    // Names that would break the table: empty, too long, outside the allowed characters, twice.
    int CheckDesignNames();

    CString m_strFolder;
    int m_nMode;
    int m_bDictionaryBacked = 0;
    int m_bDictionaryPresent = 0;
    int m_bImporting = 0;
    int m_bEditingNewField = 1;
    CString m_strDictionaryPath;
    std::unique_ptr<CDataDictionaryRowArray> m_ownedRows;
    std::unique_ptr<CDataDictionary> m_ownedDictionary;
    CDataDictionaryRowArray* m_pFieldRows = nullptr;
    CDataDictionary* m_pDictionary = nullptr;
    CDataDictionaryRowArray m_optionRows;
    std::vector<CDataDictionaryRow> m_list;
    int m_selected = -1;
};
