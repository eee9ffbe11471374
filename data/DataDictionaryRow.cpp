/*
 * Builds dictionary rows and tests their status and kind words without regard to case. Labels,
 * constructors and header row all index the same 26 texts by DictionaryColumn, so they depend on
 * that enum's order.
 */
#include "data/DataDictionaryRow.h"

// A label left out would still compile, leaving a null pointer in the last slot.
const char* const kDictionaryRowLabels[DD_COLUMN_COUNT] = {
    "NAME",      "DESC",       "INTERNAL",     "TYPE",         "LENGTH",       "DECIMAL",    "FORMTYPE",
    "FORMLEN",   "FORMHEIGHT", "OPTION",       "VALUE",        "CHECKED",      "REQUIRED",   "KEYTYPE",
    "SORTORDER", "VALIDTYPE",  "VALIDLOW",     "VALIDHIGH",    "VALIDWIDE",    "VALIDSPEC1", "VALIDSPEC2",
    "VALIDMSG",  "OPTIONDB",   "Field Number", "Field Status", "New Location",
};

CDataDictionaryRow::CDataDictionaryRow()
{
    m_columns[DD_FIELDSTATUS] = "NEW";
}

CDataDictionaryRow::CDataDictionaryRow(const std::vector<CString>& texts)
{
    // Status sits at index 24, so a row made from only the 23 file columns has an empty status,
    // not "NEW".
    for (size_t i = 0; i < texts.size() && i < static_cast<size_t>(DD_COLUMN_COUNT); ++i)
        m_columns[i] = texts[i];
}

std::unique_ptr<CDataDictionaryRow> CDataDictionaryRow::MakeHeaderRow()
{
    auto row = std::make_unique<CDataDictionaryRow>();
    for (int i = 0; i < DD_COLUMN_COUNT; ++i)
        row->SetAt(i, kDictionaryRowLabels[i]);
    return row;
}

bool IsStatusDelete(const CString& status)
{
    return status.CompareNoCase("Delete") == 0;
}

bool IsStatusModify(const CString& status)
{
    return status.CompareNoCase("Modify") == 0 || status.CompareNoCase("MODIFIED") == 0;
}

bool IsOptionRow(const CDataDictionaryRow& row)
{
    return row[DD_INTERNAL].CompareNoCase("Option") == 0;
}

bool IsUserRow(const CDataDictionaryRow& row)
{
    return row[DD_INTERNAL].CompareNoCase("User") == 0;
}

bool EditRowCopies(CDataDictionaryRowArray& rows, const std::function<bool(CDataDictionaryRowArray&)>& edit)
{
    CDataDictionaryRowArray copies;
    copies.reserve(rows.size());
    // Every element must be non-null, since each is dereferenced to copy it.
    for (const auto& row : rows)
        copies.push_back(std::make_unique<CDataDictionaryRow>(*row));
    if (!edit || !edit(copies)) return false;
    // The old row objects are destroyed here, so pointers to single rows taken earlier dangle.
    rows = std::move(copies);
    return true;
}
