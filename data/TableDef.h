#pragma once
// One table as the table builders describe it: name, folder and its columns in order. At most
// one column is the primary key and at most one is the counter column; two flags mirror that.

#include <vector>

#include "data/FieldDef.h"
#include "platform/core/CString.h"

class CTableDef
{
public:
    // An empty folder means the program's own table folder.
    CTableDef(const char* name, const char* folder);
    CTableDef(const CTableDef&) = default;
    CTableDef& operator=(const CTableDef&) = default;
    virtual ~CTableDef() = default;

    // The "dbf" folder beside the program file.
    static CString GetProgramDbfFolder();

    void SetNameAndFolder(const char* name, const char* folder);
    void SetName(const char* name);
    // Keeps the folder with a closing "/" and creates it (a failure shows later, when the table
    // is made).
    void SetFolder(const char* folder);
    const CString& GetName() const { return m_name; }
    const CString& GetFolder() const { return m_folder; }

    int FindField(const char* name) const; // exact name; -1 when absent
    bool HasField(const char* name) const { return FindField(name) >= 0; }
    int SelectField(const CFieldDef& field);

    int AddField(const CFieldDef& field);
    // 0 for an index outside 0 .. count, or for a second primary key or counter column.
    int InsertField(const CFieldDef& field, int index);
    int RemoveFieldAt(int index);
    int RemoveField(const CFieldDef& field);
    int ReplaceFieldAt(int index, const CFieldDef& field);
    int ReplaceField(const CFieldDef& oldField, const CFieldDef& newField);
    int MoveFieldDown(int index);
    int MoveFieldUp(int index);

    // The field walk; null when there is no current field.
    CFieldDef* CurrentField();
    CFieldDef* NextField();
    CFieldDef* PrevField();
    CFieldDef* LastField();
    int GetCurrentIndex() const { return m_current; }

    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    CFieldDef& GetField(int index) { return m_fields.at(static_cast<size_t>(index)); }
    const CFieldDef& GetField(int index) const { return m_fields.at(static_cast<size_t>(index)); }

    int GetHasPrimaryKey() const { return m_hasPrimaryKey; }
    void SetHasPrimaryKey(int value) { m_hasPrimaryKey = value; }
    int GetHasCounter() const { return m_hasCounter; }
    void SetHasCounter(int value) { m_hasCounter = value; }

private:
    void RefreshCount() { m_count = static_cast<int>(m_fields.size()); }

    int m_hasPrimaryKey = 0;
    int m_hasCounter = 0;
    CString m_name = "Unknown name";
    CString m_folder;
    std::vector<CFieldDef> m_fields;
    int m_current = -1;
    int m_count = -1; // -1 until the list first changes
};
