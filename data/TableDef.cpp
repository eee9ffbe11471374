/*
 * Keeps an ordered list of columns under a table name and folder, with one position in it as the
 * current field. Adding, inserting and removing end by refreshing the stored count and setting the
 * current position again, so the walk methods continue from the last change. Inserting and
 * removing also maintain the primary key and counter flags, and both replace methods are built
 * from these two. Edits report 1 for done and 0 for refused.
 */
#include "data/TableDef.h"

#include <algorithm>
#include <new>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {
const UINT IDS_DBF_FOLDER = 304;
}

CTableDef::CTableDef(const char* name, const char* folder)
{
    m_folder = (folder && *folder) ? CString(folder) : GetProgramDbfFolder();
    m_name = name;
    SetNameAndFolder(m_name, m_folder);
}

CString CTableDef::GetProgramDbfFolder()
{
    return ProgramFolder() + LoadResString(IDS_DBF_FOLDER);
}

void CTableDef::SetNameAndFolder(const char* name, const char* folder)
{
    SetName(name);
    SetFolder(folder);
}

void CTableDef::SetName(const char* name)
{
    // Trim works on this copy, so the caller's text stays as it was.
    CString copy(name); // the argument may be our own name
    m_name = copy.Trim();
}

void CTableDef::SetFolder(const char* folder)
{
    m_folder = AddTrailingSlash(ToSlashes(CString(folder)));
    if (!m_folder.IsEmpty()) CreateFolder(m_folder);
}

int CTableDef::FindField(const char* name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].GetName() == name) return static_cast<int>(i);
    return -1;
}

int CTableDef::SelectField(const CFieldDef& field)
{
    // The first equal field wins. Without a match the current index stays and is returned, so the
    // result alone does not tell whether the field was found.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field) {
            m_current = static_cast<int>(i);
            break;
        }
    return m_current;
}

int CTableDef::AddField(const CFieldDef& field)
{
    try {
        m_fields.push_back(field);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    RefreshCount();
    m_current = m_count - 1;
    return 1;
}

int CTableDef::InsertField(const CFieldDef& field, int index)
{
    // The count is -1 until the first change, so it is taken as 0 here and index 0 works on a new
    // definition. With three fields, index 3 appends and 4 is refused.
    int limit = m_count < 0 ? 0 : m_count;
    if (index < 0 || index > limit) return 0;
    if (m_hasPrimaryKey && field.GetKeyType() == CFieldDef::KeyPrimary) return 0;
    if (m_hasCounter && field.GetType() == CFieldDef::TypeCounter) return 0;
    try {
        m_fields.insert(m_fields.begin() + index, field);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (field.GetKeyType() == CFieldDef::KeyPrimary) m_hasPrimaryKey = 1;
    if (field.GetType() == CFieldDef::TypeCounter) m_hasCounter = 1;
    RefreshCount();
    m_current = index;
    return 1;
}

int CTableDef::RemoveFieldAt(int index)
{
    if (index < 0 || index >= GetFieldCount()) return 0;
    const CFieldDef& field = m_fields[static_cast<size_t>(index)];
    // The flags are cleared before the erase, because afterwards the reference would no longer
    // stand for the removed field.
    if (field.GetKeyType() == CFieldDef::KeyPrimary) m_hasPrimaryKey = 0;
    if (field.GetType() == CFieldDef::TypeCounter) m_hasCounter = 0;
    m_fields.erase(m_fields.begin() + index);
    RefreshCount();
    // Removing the last of three fields while it is current moves the position from 2 to 1;
    // removing the only field gives -1, no current field.
    if (m_current >= m_count) m_current = m_count - 1;
    return 1;
}

int CTableDef::RemoveField(const CFieldDef& field)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field) return RemoveFieldAt(static_cast<int>(i));
    return 0;
}

int CTableDef::ReplaceFieldAt(int index, const CFieldDef& field)
{
    CFieldDef copy(field); // the argument may live in the list
    // Removal comes first, so its flags are clear when a primary key or counter column is replaced
    // by another of its kind.
    if (!RemoveFieldAt(index)) return 0;
    return InsertField(copy, index);
}

int CTableDef::ReplaceField(const CFieldDef& oldField, const CFieldDef& newField)
{
    CFieldDef oldCopy(oldField), newCopy(newField);
    int index = -1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == oldCopy) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) return 0;
    SelectField(oldCopy);
    if (!RemoveField(oldCopy)) return 0;
    return InsertField(newCopy, index);
}

int CTableDef::MoveFieldDown(int index)
{
    // The current index is a position and does not follow the swapped fields.
    if (index < 0 || index >= GetFieldCount() - 1) return 0;
    std::swap(m_fields[static_cast<size_t>(index)], m_fields[static_cast<size_t>(index) + 1]);
    return 1;
}

int CTableDef::MoveFieldUp(int index)
{
    if (index < 1 || index >= GetFieldCount()) return 0;
    std::swap(m_fields[static_cast<size_t>(index)], m_fields[static_cast<size_t>(index) - 1]);
    return 1;
}

CFieldDef* CTableDef::CurrentField()
{
    if (m_current < 0 || m_current >= GetFieldCount()) return nullptr;
    // The pointer leads into the vector, so adding or removing fields can invalidate it.
    return &m_fields[static_cast<size_t>(m_current)];
}

CFieldDef* CTableDef::NextField()
{
    if (m_fields.empty()) return nullptr;
    // At the end the walk stays on the last field and returns it again, so a loop cannot wait for
    // null.
    if (m_current < GetFieldCount() - 1) ++m_current;
    return CurrentField();
}

CFieldDef* CTableDef::PrevField()
{
    if (m_fields.empty()) return nullptr;
    if (m_current > 0) --m_current;
    return CurrentField();
}

CFieldDef* CTableDef::LastField()
{
    if (m_fields.empty()) return nullptr;
    m_current = GetFieldCount() - 1;
    return CurrentField();
}
