#pragma once
// The discussion groups' topics as the topics page lists them: one entry per topic of the web's
// "db/dg_category.dbf" (CATID, NAME), then one blank entry the user clicks to add a topic in
// place. New topics carry the id -1 until Finish numbers them after the highest id seen. Finish
// writes the list back as the table's records, in list order.

#include <vector>

#include "platform/core/CString.h"

struct CDiscussionTopic
{
    CString name;
    long id = -1; // -1: a topic added since the table was read
};

class CDiscussionTopics
{
public:
    // The longest topic name an in-place edit keeps.
    static constexpr int kMaxNameLength = 31;

    // The topic table of a web folder (ending in "/").
    static CString TablePathOf(const CString& webFolder);

    // Reads the table's topics. False when the table does not open: the list then holds only
    // the blank entry and Finish writes nothing.
    bool Load(const CString& tablePath);
    bool IsOpen() const { return m_open; }

    // The list's entries, the blank entry (name " ") last.
    const std::vector<CDiscussionTopic>& Entries() const { return m_entries; }
    int BlankIndex() const { return static_cast<int>(m_entries.size()) - 1; }
    long HighestId() const { return m_highestId; }
    // The entry selected when the page opens: the first topic, -1 when there is none.
    int InitialSelection() const { return BlankIndex() > 0 ? 0 : -1; }

    // A click on entry `index` (the list's selection): true when the entry is to be edited in
    // place now, which a click on the blank entry or a second click on the same entry does.
    bool Click(int index);
    // An in-place edit of entry `index` ended with `text` (cut to 31 characters). A text that is
    // empty before its first blank leaves the entry as it was (false). Naming the blank entry
    // adds a new blank entry below it.
    bool EndEdit(int index, CString text);
    // The Add dialog's name, inserted before the blank entry as a new topic; its index.
    int Add(const CString& name);
    // Deletes a topic entry; the blank entry, or no entry, is not deleted (false).
    bool Delete(int index);

    // Writes the topics with a name into the table, in list order, new ones numbered from the
    // highest id on. The records go through a side table, so a failure keeps the old ones (false,
    // with the reason in `why`). Does nothing (true) when the table was not opened.
    bool Finish(CString* why = nullptr);

private:
    static bool HasName(const CString& text);

    CString m_path;
    bool m_open = false;
    std::vector<CDiscussionTopic> m_entries{{" ", -1}};
    long m_highestId = 1;
    int m_lastClicked = -2;
};
