/*
 * Loads and saves a page's settings as KEY=value lines and looks up groups among its pairs. Read
 * sends single settings to their own members and appends the other known keys to m_arPairs in file
 * order. Write puts the page type, title and heading first, then the pairs, then the e-mail and
 * database lines if their flags are set. A group is no object of its own, only the run of pairs
 * between two markers, so the order of m_arPairs carries meaning. Callers walk a group with
 * FindGroup and then GetNextInGroup until it returns -1.
 */
#include "tagdoc/PageDefinition.h"

#include <cstdlib>

#include "platform/core/File.h"

// A key's position is its index, which the Key constants and AddPairByKey rely on. An entry
// inserted in the middle would shift every constant after it, so the table, the constants and
// KEY_COUNT must change together.
const char* const CPageDefinition::s_keys[KEY_COUNT] = {"PAGETYPE",
                                                        "TITLE",
                                                        "HEADING",
                                                        "SOURCE",
                                                        "TABLE",
                                                        "OUTPUTFIELDS",
                                                        "FLINK HREF",
                                                        "FLINK TEXT",
                                                        "RLINK HREF",
                                                        "RLINK TEXT",
                                                        "FORMFIELDS TYPE",
                                                        "FORMFIELDS NAME",
                                                        "FORMFIELDS VAL",
                                                        "FORMFIELDS LEN",
                                                        "FORMFIELDS CHECKED",
                                                        "INPUTFIELDS",
                                                        "EMAILFROM",
                                                        "EMAILTO",
                                                        "EMAILSUBJECT",
                                                        "DBNAME",
                                                        "PRODUCTSUMMARYFIELDS",
                                                        "PRODUCTDETAILFIELDS",
                                                        "BEGINGROUP",
                                                        "ENDGROUP",
                                                        "DISPLAYINFO",
                                                        "INPUTFIELDS",
                                                        "OUTPUTFIELDS",
                                                        "QUERY_INFO",
                                                        "RESULTS_INFO",
                                                        "RESULTS_FORMAT",
                                                        "RESULTS_MATCH",
                                                        "RESULTS_SELECT",
                                                        "RESULTS_FIELD",
                                                        "TABLE_INFO",
                                                        "LIST",
                                                        "DISPLAY_INFO",
                                                        "DATASOURCE",
                                                        "TOTALS",
                                                        "SUBTOTALS",
                                                        "COUNT"};

namespace {

// Only white space at the end is removed; leading spaces belong to the value.
CString TrimmedRight(const char* text)
{
    CString s(text);
    s.TrimRight();
    return s;
}

} // namespace

// Compares the whole name without regard to case, and the first match wins. "title" gives 1, while
// "TITLE " with a space at its end gives KEY_COUNT, as does a null key.
int CPageDefinition::FindKey(const char* key)
{
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (CString(s_keys[i]).CompareNoCase(key ? key : "") == 0) return i;
    }
    return KEY_COUNT;
}

// The flags are cleared first, so they tell what this file holds and not an earlier one. Pairs and
// texts from before stay, so call Clear first when the object is used again, or the pairs add up.
BOOL CPageDefinition::Read(const char* path, BOOL bReadOnly)
{
    m_bEmail = 0;
    m_bDatabase = 0;
    m_strPath = path ? path : "";
    // Read-only, or read and write (the file must exist and be writable).
    CStdioFile file;
    const UINT mode = (bReadOnly ? CFile::modeRead : CFile::modeReadWrite) | CFile::typeText;
    if (!file.Open(m_strPath, mode)) return FALSE;
    try {
        // Whole lines, however long: a value is never cut.
        CString line;
        while (file.ReadString(line)) {
            // Splits at the first "=", so a value may contain more of them: "FLINK HREF=a.htm?x=1"
            // gives the value "a.htm?x=1". A line without "=" is skipped.
            const int eq = line.Find('=');
            if (eq < 0) continue;
            const CString key = line.Left(eq);
            const CString value = line.Mid(eq + 1);
            const int index = FindKey(key);
            switch (index) {
            case KEY_PAGETYPE: m_nPageType = std::atoi(value); break;
            case KEY_TITLE: SetTitle(value); break;
            case KEY_HEADING: SetHeading(value); break;
            case KEY_SOURCE:
            case KEY_TABLE: AddPair(s_keys[index], value); break;
            case KEY_EMAILFROM:
                m_strEmailFrom = TrimmedRight(value);
                // This line alone switches the e-mail options on; the EMAILTO and EMAILSUBJECT
                // lines only fill their texts.
                m_bEmail = 1;
                break;
            case KEY_EMAILTO: m_strEmailTo = TrimmedRight(value); break;
            case KEY_EMAILSUBJECT: m_strEmailSubject = TrimmedRight(value); break;
            case KEY_DBNAME:
                m_strDbName = TrimmedRight(value);
                m_bDatabase = 1;
                break;
            // The result for an unknown key, whose line is dropped and so will be missing after
            // the next Write. The key named "COUNT" is a different case: its index is 39, and it
            // is kept as a pair below.
            case KEY_COUNT: break;
            // The pair is stored under the table's spelling and not the file's. A "begingroup"
            // line becomes BEGINGROUP, which the case-sensitive group lookups need.
            default: AddPairByKey(index, value); break;
            }
        }
        file.Close();
    } catch (const CFileException&) {
        // Whatever was read before the error stays in the object, and the result is still TRUE,
        // since it tells only that the file could be opened.
        file.Abort();
    }
    return TRUE;
}

BOOL CPageDefinition::Write()
{
    CSafeFile file;
    if (!file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    try {
        CString text;
        text.Format("PAGETYPE=%d\n", m_nPageType);
        file.WriteString(text);
        file.WriteString("TITLE=" + m_strTitle + "\n");
        file.WriteString("HEADING=" + m_strHeading + "\n");
        for (auto& pair : m_arPairs) {
            // Trims the held pairs themselves, not copies. BeginGroup and EndGroup store names
            // untrimmed, so a group begun as "Orders " is found as "Orders" after a Write.
            pair->m_strKey.TrimRight();
            pair->m_strValue.TrimRight();
            file.WriteString(pair->m_strKey + "=" + pair->m_strValue + "\n");
        }
        // Depends on the flag and not on the texts. SetEmail fills the texts without touching
        // m_bEmail, so the flag has to be set separately for these lines to be written.
        if (m_bEmail) {
            file.WriteString("EMAILFROM=" + m_strEmailFrom + "\n");
            file.WriteString("EMAILTO=" + m_strEmailTo + "\n");
            file.WriteString("EMAILSUBJECT=" + m_strEmailSubject + "\n");
        }
        if (m_bDatabase) file.WriteString("DBNAME=" + m_strDbName + "\n");
        // Closing is inside the try block because it can fail too, and that counts as a failed
        // write.
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

void CPageDefinition::SetTitle(const char* text)
{
    m_strTitle = TrimmedRight(text);
}

void CPageDefinition::SetHeading(const char* text)
{
    m_strHeading = TrimmedRight(text);
}

// The key is not checked against the table. An unlisted one is held and written, but Read drops it
// when the file is loaded again.
void CPageDefinition::AddPair(const char* key, const char* value)
{
    m_arPairs.push_back(std::make_unique<CPageDefPair>(TrimmedRight(key), TrimmedRight(value)));
}

// An index outside the table is ignored, so an unknown key's KEY_COUNT can be passed on from
// FindKey without a test.
void CPageDefinition::AddPairByKey(int keyIndex, const char* value)
{
    if (keyIndex < 0 || keyIndex >= KEY_COUNT) return;
    m_arPairs.push_back(std::make_unique<CPageDefPair>(s_keys[keyIndex], TrimmedRight(value)));
}

// Pairs added from here until EndGroup belong to the group. Groups cannot be nested, because the
// lookups stop at the first ENDGROUP whatever its name.
void CPageDefinition::BeginGroup(const char* name)
{
    m_arPairs.push_back(std::make_unique<CPageDefPair>("BEGINGROUP", name));
}

void CPageDefinition::EndGroup(const char* name)
{
    m_arPairs.push_back(std::make_unique<CPageDefPair>("ENDGROUP", name));
}

// Returns the index of the pair after the group's marker, for GetNextInGroup to go on from: with
// BEGINGROUP at 4 the result is 5. The name must match exactly, case included. When the group is
// missing, or its marker is the last pair, the result is -1 and key and value are left alone. For
// an empty group the pair handed back is the ENDGROUP marker itself.
int CPageDefinition::FindGroup(const char* name, CString& key, CString& value) const
{
    const int count = static_cast<int>(m_arPairs.size());
    for (int i = 0; i < count; ++i) {
        const CPageDefPair& pair = *m_arPairs[static_cast<size_t>(i)];
        if (pair.m_strKey == "BEGINGROUP" && pair.m_strValue == name) {
            if (i + 1 >= count) return -1;
            key = m_arPairs[static_cast<size_t>(i + 1)]->m_strKey;
            value = m_arPairs[static_cast<size_t>(i + 1)]->m_strValue;
            return i + 1;
        }
    }
    return -1;
}

// Steps to the pair after `index`. With BEGINGROUP at 4 and ENDGROUP at 7, FindGroup gives 5, this
// gives 6 and then -1. The end of the list also ends a group, and key and value stay unchanged on
// -1.
int CPageDefinition::GetNextInGroup(int index, CString& key, CString& value) const
{
    const int next = index + 1;
    if (next < 0 || next >= static_cast<int>(m_arPairs.size())) return -1;
    const CPageDefPair& pair = *m_arPairs[static_cast<size_t>(next)];
    if (pair.m_strKey == "ENDGROUP") return -1;
    key = pair.m_strKey;
    value = pair.m_strValue;
    return next;
}

// Removes the first group of that name with both its markers; a second one of the same name stays.
// Returns the number of pairs held before the call, whether or not a group was found. Of ten pairs
// with the markers at 4 and 7, pairs 4 to 7 go, six remain and the result is 10.
int CPageDefinition::RemoveGroup(const char* name)
{
    const int before = static_cast<int>(m_arPairs.size());
    for (size_t i = 0; i < m_arPairs.size(); ++i) {
        if (m_arPairs[i]->m_strKey == "BEGINGROUP" && m_arPairs[i]->m_strValue == name) {
            size_t last = m_arPairs.size() - 1; // without an ENDGROUP the group runs to the end
            for (size_t j = i + 1; j < m_arPairs.size(); ++j) {
                if (m_arPairs[j]->m_strKey == "ENDGROUP") {
                    last = j;
                    break;
                }
            }
            // The end of an erased range is exclusive, so the + 1 takes in the closing marker.
            m_arPairs.erase(m_arPairs.begin() + static_cast<long>(i), m_arPairs.begin() + static_cast<long>(last) + 1);
            break;
        }
    }
    return before;
}

// Empties the pairs and the e-mail and database texts. The path, page type, title, heading, e-mail
// option and both flags keep their values.
void CPageDefinition::Clear()
{
    m_arPairs.clear();
    m_strEmailFrom.Empty();
    m_strEmailTo.Empty();
    m_strEmailSubject.Empty();
    m_strDbName.Empty();
}

void CPageDefinition::SetEmail(const char* from, const char* to, const char* subject, int option)
{
    m_strEmailFrom = from;
    m_strEmailTo = to;
    m_strEmailSubject = subject;
    m_nEmailOption = option;
}

void CPageDefinition::GetEmail(CString& from, CString& to, CString& subject, int& option) const
{
    from = m_strEmailFrom;
    to = m_strEmailTo;
    subject = m_strEmailSubject;
    option = m_nEmailOption;
}
