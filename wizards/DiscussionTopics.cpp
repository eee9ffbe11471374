/*
 * Keeps an editable list of topics between reading a dBASE table and rewriting its records. Load
 * fills the list and notes the highest id, the editing calls change only memory, and Finish
 * numbers the new topics and writes the result. The list always ends in a blank entry, which
 * BlankIndex relies on. Clicks are remembered by index, so Add and Delete forget the last one when
 * they shift entries.
 */
#include "wizards/DiscussionTopics.h"

#include <cstdlib>

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "data/TableRewrite.h"
#include "platform/dbase/TableLibrary.h"

namespace {

// A field's text without the blanks that pad it.
CString FieldText(const Field4* field)
{
    CString text = StoredFieldText(field);
    text.TrimRight();
    return text;
}

} // namespace

CString CDiscussionTopics::TablePathOf(const CString& webFolder)
{
    return webFolder + "db/dg_category.dbf";
}

bool CDiscussionTopics::HasName(const CString& text)
{
    // The part before the first blank must hold something.
    return !text.IsEmpty() && text[0] != ' ';
}

bool CDiscussionTopics::Load(const CString& tablePath)
{
    m_path = tablePath;
    // The state is reset before the table is opened, so a failed load leaves no topics of an
    // earlier table behind.
    m_entries = {{" ", -1}};
    m_highestId = 1;
    // -2 matches no index, so the first click on a topic only selects it.
    m_lastClicked = -2;
    m_open = false;
    Data4* table = CanOpenDbfTable(tablePath) ? TableOpen(GetSharedCode4(), tablePath) : nullptr;
    if (!table) return false;
    m_open = true;
    std::vector<CDiscussionTopic> topics;
    const long count = TableRecordCount(table);
    long n = 0;
    // The record count also bounds the walk, besides the end-of-table test.
    for (int rc = TableTop(table); rc == 0 && !TableEof(table) && n < count; rc = TableSkip(table, 1), ++n) {
        // A record marked deleted is gone for the user (listing it would write it back), but
        // its id is not given to a new topic.
        const bool deleted = TableIsDeleted(table);
        CDiscussionTopic topic;
        bool haveId = false;
        bool haveName = false;
        for (int f = 1; f <= TableFieldCount(table) && !(haveId && haveName); ++f) {
            Field4* field = TableField(table, f);
            CString name(FieldName(field));
            name.Trim();
            if (name.CompareNoCase("CATID") == 0) {
                topic.id = std::atol(FieldText(field));
                // Runs for deleted records too: with a live id 5 and a deleted id 7, the next new
                // topic gets 8.
                if (topic.id > m_highestId) m_highestId = topic.id;
                haveId = true;
            } else if (name.CompareNoCase("NAME") == 0) {
                topic.name = FieldText(field);
                haveName = true;
            }
        }
        if (!deleted) topics.push_back(topic);
    }
    TableClose(table);
    topics.push_back({" ", -1});
    m_entries = std::move(topics);
    return true;
}

bool CDiscussionTopics::Click(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return false;
    // Tested before the repeat check, so the blank entry opens for editing on its first click.
    if (index == BlankIndex()) {
        m_entries[index].id = -1;
        m_lastClicked = index;
        return true;
    }
    if (index == m_lastClicked) return true;
    m_lastClicked = index;
    return false;
}

bool CDiscussionTopics::EndEdit(int index, CString text)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return false;
    // Cutting comes before the name check, so the text that is checked is the text that is stored.
    if (text.GetLength() > kMaxNameLength) text = text.Left(kMaxNameLength);
    if (!HasName(text)) return false;
    m_entries[index].name = text;
    // The named entry keeps id -1, which makes Finish number it as a new topic.
    if (index == BlankIndex()) m_entries.push_back({" ", -1});
    return true;
}

int CDiscussionTopics::Add(const CString& name)
{
    const int at = BlankIndex();
    m_entries.insert(m_entries.begin() + at, CDiscussionTopic{name, -1});
    m_lastClicked = -2;
    return at;
}

bool CDiscussionTopics::Delete(int index)
{
    if (index < 0 || index >= BlankIndex()) return false;
    m_entries.erase(m_entries.begin() + index);
    m_lastClicked = -2;
    return true;
}

bool CDiscussionTopics::Finish(CString* why)
{
    if (!m_open) return true;
    // Counting in a copy leaves the members unchanged if the write fails, so a retry assigns the
    // same ids. From a highest id of 7, two new topics get 8 and 9.
    long highest = m_highestId;
    std::vector<CDiscussionTopic> written;
    for (const CDiscussionTopic& entry : m_entries) {
        // Skips the trailing blank entry, along with any other whose name is empty or starts with
        // a blank.
        if (!HasName(entry.name)) continue;
        CDiscussionTopic topic = entry;
        if (topic.id == -1) topic.id = ++highest;
        written.push_back(topic);
    }
    const bool ok = RewriteTableRecords(
        m_path,
        [&written](Data4* side) {
            Field4* id = TableFieldByName(side, "CATID");
            Field4* name = TableFieldByName(side, "NAME");
            for (const CDiscussionTopic& topic : written) {
                if (TableAppendStart(side, 0) != 0 || TableBlank(side) != 0) return false;
                CString number;
                number.Format("%ld", topic.id);
                if (id) AssignField4Value(id, number);
                if (name) AssignField4Value(name, topic.name);
                if (TableAppend(side) != 0) return false;
            }
            // The rewrite counts as successful only if the side table holds exactly the topics
            // collected above.
            return TableRecordCount(side) == static_cast<long>(written.size());
        },
        why);
    if (!ok) return false;
    // The new topics keep the ids they were written with, so a second Finish writes the same.
    m_highestId = highest;
    // `w` stays in step with the entries because the same HasName test picked `written` from the
    // same list in the same order.
    size_t w = 0;
    for (CDiscussionTopic& entry : m_entries)
        if (HasName(entry.name)) entry.id = written[w++].id;
    return true;
}
