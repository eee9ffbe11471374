#pragma once
// The window-free core of the table design dialog: its field list (one list row of the 26
// dictionary columns per field), the field rows of the table's dictionary, the checks a field
// entry passes, the Modify command and the commit that writes the dictionary and creates or
// rebuilds the table. The dialog forwards to these operations.

#include <functional>
#include <memory>
#include <vector>

#include "data/DataDictionary.h"
#include "data/DataDictionaryRow.h"
#include "data/FieldValidation.h"
#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class CColumns;
class CFldContent;

// Removing the selected field: whether it goes. `stored` for a field of the stored table (the
// web may rely on its name), `formField` for one a form offers choices of (only when stored).
enum class RemoveField { Remove, Keep };
struct CRemoveFieldRequest : CUserDecision<CRemoveFieldRequest, RemoveField>
{
    explicit CRemoveFieldRequest(const CString& name) : CUserDecision(RemoveField::Keep), field(name) {}
    CString field;
    bool stored = false;
    bool formField = false;
};

// Modify of a field that holds data, or of a form's field: whether the change is made.
enum class ChangeField { Change, Keep };
// A stored field's change: which of its renaming, retyping and narrowing it makes.
struct CChangeStoredFieldRequest : CUserDecision<CChangeStoredFieldRequest, ChangeField>
{
    CChangeStoredFieldRequest(const CString& from, const CString& to)
        : CUserDecision(ChangeField::Keep), oldName(from), newName(to)
    {
    }
    CString oldName, newName;
    bool renamed = false;
    bool retyped = false;
    bool narrowed = false;
};
// A field a form offers choices of (its options rows follow a rename), named as it is entered.
struct CChangeFormFieldRequest : CUserDecision<CChangeFormFieldRequest, ChangeField>
{
    explicit CChangeFormFieldRequest(const CString& name) : CUserDecision(ChangeField::Keep), field(name) {}
    CString field;
};

class CTableDesign
{
public:
    enum Mode { kUseAsTemplate = 0, kCreateNew = 1, kModifyExisting = 2, kImport = 3 };

    // folder ends in "/". What the design cannot decide alone (Remove and Modify of a field that
    // holds data) goes to `requests`, which outlive the design; what it tells comes back in the
    // result of each step.
    CTableDesign(const CString& folder, int mode, CUserRequests& requests);
    ~CTableDesign();
    CTableDesign(const CTableDesign&) = delete;
    CTableDesign& operator=(const CTableDesign&) = delete;

    // Opening a design on the dialog's own dictionary: mode 2 reads <table>_DEF.dbf of an
    // existing table; the other modes start from an empty design. The field list is filled
    // from the rows. Fails when there is nothing to design over.
    CUserResult OpenOwnDictionary(const CString& tableName);
    // Mode 2 on a table without a dictionary: one row per column of the table (ID and DATETIME
    // kept by the system, the others the user's), numbered by their column so that changes carry
    // the data over. 0 when the table does not open.
    int BuildRowsFromTable(const CString& tablePath);
    // Cancel: a dictionary that the opening created from the table itself is removed again.
    void OnCancel();
    int IsDictionaryCreatedHere() const { return m_bDictionaryCreatedHere; }
    int IsDictionaryPresent() const { return m_bDictionaryPresent; }
    int GetMode() const { return m_nMode; }
    const CString& GetFolder() const { return m_strFolder; }
    // The table's name as the caption shows it (empty before one is chosen).
    CString GetTableName() const;

    // Outside callers supply their dictionary (or only rows): nothing is committed for them,
    // they read the rows back afterwards.
    void UseSuppliedRows(CDataDictionaryRowArray* rows, CDataDictionary* dictionary, int dictionaryPresent);
    // The list from the rows: every row that is neither "Delete" nor an option.
    void FillFieldList();

    // Field checks over the list and the rows (names and types compared without regard to case).
    int FieldNameExists(const CString& name) const;
    int HasAutoNumberField() const;
    // mode 0 Add, 1 Modify (of the selected list row); ok when the entry may be taken.
    CUserResult ValidateFieldEntry(CFieldEntry& entry, int mode);

    // Add: appends the entry as a list row (and a mirrored field row when the design is backed
    // by the dialog's own dictionary); ok when it was taken.
    CUserResult OnAdd(CFieldEntry& entry);
    // Use Table As Template and Import Table: one field per column of an ODBC table's column
    // catalogue (opened), in its order. A column whose name cannot be a field name (too long, or
    // with other characters) is renamed through `rename` (false cancels the whole load); a text
    // column longer than a field is cut after asking. `content` records each column with its
    // field name for the import of the data. 1 when every column was loaded.
    int LoadOdbcColumns(CColumns& columns, CFldContent* content, const std::function<bool(CString&)>& rename);
    // Import Table, once the table is made: the source's rows into it (a table of the name is
    // replaced only as `requests` decide); ok when the rows were copied.
    static CUserResult ImportSourceRows(CFldContent& content, const CString& folder, const CString& table,
                                        CUserRequests& requests);
    // Modify: writes the entry back into the selected list row; ok when it was taken.
    CUserResult OnModify(CFieldEntry& entry);
    // Selecting a list row loads its field into the entry; a row the user may not alter
    // (system, option, hidden, query) clears the entry instead and gives 0.
    int LoadSelectedRow(CFieldEntry& entry) const;
    // Remove: decides, then marks the field's rows and takes it out of the list; true when removed.
    bool OnRemove();
    // Move Up and Move Down of the selected list row; 1 when it moved (it stays selected).
    int OnMoveUp();
    int OnMoveDown();

    // The buttons the field list and the entry allow.
    struct FieldButtons
    {
        bool add = false;
        bool modify = false;
        bool remove = false;
        bool moveUp = false;
        bool moveDown = false;
        bool ok = false;
        enum Default { kOK, kAdd, kModify } defaultButton = kOK;
    };
    FieldButtons GetFieldButtons(const CFieldEntry& entry) const;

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
    // empty one writes nothing). ok when the design was committed.
    CUserResult OnOK(const CString& tableName = CString());
    // Writes the table and its dictionary; ok when both were written.
    CUserResult CommitDesign();
    static int TableExists(const CString& name);

    // Access for the dialog and for tests.
    std::vector<CDataDictionaryRow>& List() { return m_list; }
    CDataDictionaryRowArray& FieldRows() { return *m_pFieldRows; }
    CDataDictionaryRowArray& OptionRows() { return m_optionRows; }
    void SelectListRow(int row)
    {
        m_selected = row;
        m_bEditingNewField = row < 0 ? 1 : 0;
    }
    int GetSelectedListRow() const { return m_selected; }
    const CString& GetDictionaryPath() const { return m_strDictionaryPath; }
    int IsEditingNewField() const { return m_bEditingNewField; }
    void SetImporting(int importing) { m_bImporting = importing; }
    int IsDictionaryBacked() const { return m_bDictionaryBacked; }

private:
    int FindListRowFor(const CDataDictionaryRow& row) const;
    void WriteEntryColumns(CDataDictionaryRow& row, CFieldEntry& entry);
    // Names that would break the table: empty, too long, outside the allowed characters, twice.
    CUserResult CheckDesignNames();
    int SwapListRows(int from, int to);

    CString m_strFolder;
    int m_nMode;
    CUserRequests& m_requests;
    int m_bDictionaryBacked = 0;
    int m_bDictionaryPresent = 0;
    int m_bImporting = 0;
    int m_bEditingNewField = 1;
    int m_bDictionaryCreatedHere = 0;
    CString m_strDictionaryPath;
    std::unique_ptr<CDataDictionaryRowArray> m_ownedRows;
    std::unique_ptr<CDataDictionary> m_ownedDictionary;
    CDataDictionaryRowArray* m_pFieldRows = nullptr;
    CDataDictionary* m_pDictionary = nullptr;
    CDataDictionaryRowArray m_optionRows;
    std::vector<CDataDictionaryRow> m_list;
    int m_selected = -1;
};
