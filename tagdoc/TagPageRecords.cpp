/*
 * Edits and searches a page's record list by index. Searches skip null slots and see only the top
 * level, so a record held inside another one is not found. Clearing a generated block runs
 * FindMarkers first, then DeleteAt on what lies between; a failure is queued by Report until
 * TakeMessages hands it over.
 */
#include "tagdoc/TagPageRecords.h"

#include "platform/core/StringTable.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/TagDocStrings.h"

CTagPageRecords::CTagPageRecords(const char* path) : m_strPath(path) {}

CTagPageRecords::~CTagPageRecords()
{
    DeleteAll();
}

void CTagPageRecords::DeleteAll()
{
    // Destroys the records through their unique_ptr; messages not yet taken stay.
    m_arRecords.clear();
    m_nTextChunks = 0;
}

void CTagPageRecords::Report(TagDocCode code, const CString& text)
{
    m_messages.push_back({code, text});
}

std::vector<CTagDocMessage> CTagPageRecords::TakeMessages()
{
    std::vector<CTagDocMessage> taken;
    taken.swap(m_messages);
    return taken;
}

int CTagPageRecords::AddText(const CString& text)
{
    CString stripped(text);
    stripped.Trim();
    if (stripped.IsEmpty()) return 0;
    // The stored text keeps its blanks at both ends; stripping only decides whether there is
    // a chunk at all.
    auto chunk = std::make_unique<CTagTextChunk>(FALSE);
    chunk->m_strText = DecodeHtmlEntities(text);
    m_arRecords.push_back(std::move(chunk));
    ++m_nTextChunks;
    return 1;
}

void CTagPageRecords::InsertAt(int index, std::unique_ptr<CTagRecord> record)
{
    // An index outside the list is clamped, not refused: with 5 records, -2 inserts at the front
    // and 9 appends.
    if (index < 0) index = 0;
    if (index > GetRecordCount()) index = GetRecordCount();
    m_arRecords.insert(m_arRecords.begin() + index, std::move(record));
}

BOOL CTagPageRecords::DeleteAt(int index)
{
    if (index < 0 || index >= GetRecordCount()) {
        Report(TagDocCode::DeleteOutOfRange, LoadResString(IDS_TAGDOC_DELETE_RANGE));
        return FALSE;
    }
    m_arRecords.erase(m_arRecords.begin() + index);
    return TRUE;
}

int CTagPageRecords::FindTag(int start, int nTagId) const
{
    if (start < 0) start = 0;
    for (int i = start; i < GetRecordCount(); ++i) {
        const CTagRecord* rec = m_arRecords[static_cast<size_t>(i)].get();
        // An end tag has the same id as its start tag, so either can match; m_bEnd tells them
        // apart.
        if (rec && rec->GetTagId() == nTagId) return i;
    }
    return -1;
}

int CTagPageRecords::FindLastTag(int nTagId) const
{
    for (int i = GetRecordCount() - 1; i >= 0; --i) {
        const CTagRecord* rec = m_arRecords[static_cast<size_t>(i)].get();
        if (rec && rec->GetTagId() == nTagId) return i;
    }
    return -1;
}

BOOL CTagPageRecords::FindMarkers(int& begin, int& end, const char* beginMarker, const char* endMarker)
{
    begin = -1;
    end = -1;
    // Stops at the first end marker. Of several begin markers the last one up to there wins:
    // begins at 2 and 5 with an end at 9 give 5 and 9. An end marker ahead of every begin marker
    // leaves begin at -1, and the call fails.
    for (int i = 0; i < GetRecordCount() && end == -1; ++i) {
        const CTagRecord* rec = m_arRecords[static_cast<size_t>(i)].get();
        if (!rec || rec->GetTagId() != TAG_COMMENT) continue;
        CString text = static_cast<const CTagComment*>(rec)->m_strText;
        text.Trim();
        if (text.CompareNoCase(beginMarker) == 0) begin = i;
        if (text.CompareNoCase(endMarker) == 0) end = i;
    }
    if (begin != -1 && end != -1) return TRUE;
    CString message;
    message.Format(LoadResString(IDS_TAGDOC_MISSING_MARKERS), m_strPath.c_str(), beginMarker ? beginMarker : "",
                   endMarker ? endMarker : "");
    Report(TagDocCode::MissingMarkers, message);
    return FALSE;
}

int CTagPageRecords::ClearBetweenMarkers(const char* beginMarker, const char* endMarker)
{
    int begin, end;
    if (!FindMarkers(begin, end, beginMarker, endMarker)) return -1;
    // Going downwards keeps the remaining indexes valid. Markers at 3 and 7 delete 6, 5 and 4,
    // which leaves the end marker at 4.
    for (int i = end - 1; i > begin; --i)
        DeleteAt(i);
    return begin;
}
