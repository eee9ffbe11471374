#include "wizards/SearchResultsChoices.h"

#include "data/DataDictionary.h"

int CSearchResultsChoices::FindEntry(const CString& text) const
{
    const int length = text.GetLength();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].Desc().Left(length).CompareNoCase(text) == 0) return static_cast<int>(i);
    }
    return -1;
}

BOOL CSearchResultsChoices::HasTotals() const
{
    for (const CSearchFieldEntry& entry : m_fields)
        if (entry.bTotal) return TRUE;
    return FALSE;
}

BOOL LoadSearchFields(const CString& dictionaryPath, std::vector<CSearchFieldEntry>& entries)
{
    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, dictionaryPath);
    if (rows.empty()) return FALSE;
    // The first row is the dictionary's own header, never a field.
    for (size_t i = 1; i < rows.size(); ++i) {
        const CDataDictionaryRow& row = *rows[i];
        if (IsStatusDelete(row[DD_FIELDSTATUS])) continue;
        // The pieces of the program spell the kinds "USER" and "User"; both are the same kind.
        const CString& kind = row[DD_INTERNAL];
        if (kind.CompareNoCase("USER") != 0 && kind.CompareNoCase("SYSTEM") != 0) continue;
        CSearchFieldEntry entry;
        entry.row = row;
        entries.push_back(std::move(entry));
    }
    return TRUE;
}
