#pragma once
// The in-memory form of one table's data dictionary (<table>_DEF.dbf): reads it into rows that
// the caller's array holds, writes them back, creates the dictionary file and creates or rebuilds
// the data table from the rows, carrying the old records over.

#include <vector>

#include "data/DataDictionaryRow.h"
#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class Data4;

class CDataDictionaryBase
{
public:
    virtual ~CDataDictionaryBase() = default;
    virtual int CreateDictionaryFile(const char* tableName) = 0;
    virtual int SaveDictionary(const char* tableName) = 0;
    virtual int CreateDataTable(const char* tableName) = 0;
    virtual int CopyRecords(const char* newTable, const char* oldTable) = 0;
    virtual int WriteRows(const char* fileName) = 0;
};

class CDataDictionary : public CDataDictionaryBase
{
public:
    // Slots of a string record: slot 0 is not used, the 26 row columns sit where the column
    // indexes say.
    enum { kRecordSlots = 27 };
    // CommitTableAndDictionary's dictionary result when the table failed and the dictionary
    // was left alone.
    enum { kDictionaryNotWritten = -2 };

    // Reads the table's dictionary (or, for a table without one, its columns) into `rows`, which
    // must be empty; a failure is kept among the notices. An empty name leaves the object empty.
    CDataDictionary(CDataDictionaryRowArray* rows, const char* tableName);
    // Deletes every row in the array.
    ~CDataDictionary() override;
    CDataDictionary(const CDataDictionary&) = delete;
    CDataDictionary& operator=(const CDataDictionary&) = delete;

    // 1 on success (also for a table that does not exist: only the header row), 0 when the
    // table cannot be opened.
    int Load();

    // -1 no base name or a dictionary file already there; 0 done; 1 writing the rows failed;
    // 2 the create failed.
    int CreateDictionaryFile(const char* tableName) override;
    // 0 written; 1 writing failed; -1 no base name.
    int SaveDictionary(const char* tableName) override;
    // -1 no base name; 0 done; 1 no column in the rows; 2 the create failed; 3 carrying the old
    // records over failed (the old table is then as it was).
    int CreateDataTable(const char* tableName) override;
    // 1 when every record was copied and the new table's files replaced the old ones.
    int CopyRecords(const char* newTable, const char* oldTable) override;
    // Replaces the records of an existing dictionary file with the rows; 1 on success.
    int WriteRows(const char* fileName) override;

    // Builds (or rebuilds) the data table first and writes the dictionary only when that worked,
    // so that a failed rebuild never leaves a dictionary describing columns the table lacks.
    // Returns CreateDataTable's result; `dictionaryResult` gets SaveDictionary's, or
    // kDictionaryNotWritten.
    int CommitTableAndDictionary(const char* tableName, int& dictionaryResult);

    // The columns of the existing table that a rebuild from the rows would lose although no
    // "Delete" row asks for it (a column the rows do not describe, or no longer name). Empty
    // for a table that does not exist.
    std::vector<CString> ColumnsDroppedWithoutDelete(const char* tableName);

    // Row i's texts into the record's slots (NAME and DESC right-trimmed) and back; 0 when i is
    // out of range.
    int GetFieldRow(std::vector<CString>& record, int i) const;
    int SetFieldRow(const std::vector<CString>& record, int i);
    // Appends a row of the 26 texts when the first (NAME) is not empty.
    void AddRow(const std::vector<CString>& texts);
    void RemoveAllRows();

    // What the user is to read of the dictionary's reading and writing, in the order it happened:
    // a table that would not load, a row the file refused, a table name that was missing. Taking
    // them (as the notices of the step that read or wrote) empties the list.
    const std::vector<CString>& Notices() const { return m_notices; }
    CUserResult TakeNotices();

    // Slot of one of the 23 file columns (0 for any other name); no regard to case.
    int GetColumnIndex(const char* column) const;
    void SetColumnIndex(const char* column, int slot);
    void ResetColumnIndexes();
    void SetDefaultColumnIndexes();

    const CString& GetTableName() const { return m_tableName; }
    CDataDictionaryRowArray* GetRows() const { return m_rows; }
    int HasDictionaryFile() const { return m_dictionaryFile; }
    void SetDictionaryFile(int flag) { m_dictionaryFile = flag; }
    long GetRecordCount() const { return m_recordCount; }
    int GetFieldCount() const { return m_fieldCount; }

private:
    int CreateDictionaryTable(const CString& base);
    // A deleted "User" row takes every other "User" row of its name with it.
    void PropagateDeletes();
    // The old table's column names by position (1 ..), renamed or emptied as the rows say;
    // `deleted` marks the columns a "Delete" row drops.
    std::vector<CString> OldColumnNames(Data4* source, std::vector<bool>* deleted) const;
    int RowCount() const { return m_rows ? static_cast<int>(m_rows->size()) : 0; }

    CDataDictionaryRowArray* m_rows = nullptr;
    CString m_tableName;
    int m_dictionaryFile = 0;
    int m_fieldCount = 0;        // of the file last read
    int m_writtenFieldCount = 0; // of the file last written
    long m_recordCount = 0;
    int m_columnIndex[DD_COLUMN_COUNT] = {};
    std::vector<CString> m_notices;
};
