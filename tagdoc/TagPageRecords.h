#pragma once
// A page file held as a flat list of tag records in file order: one record per start tag, end
// tag, comment and run of text. Not a tree: nesting is only implied by the order of the records.
// Generators find the block between two marker comments, replace its records and save the page
// again (TagLoader.h reads a page into the list, TagSaver.h writes it).
//
// Nothing here shows a message: an operation that fails, or has something to tell the user,
// returns its result and leaves the text the user should see in the message list, in order.
// The caller (a window or a tool) takes the messages and shows them.

#include <vector>

#include "platform/core/CString.h"
#include "tagdoc/TagRecord.h"

// What went wrong, for callers that act on it rather than only show the text.
enum class TagDocCode {
    CannotOpen,       // the page could not be opened, read or written
    EmptyPage,        // a page without records is not saved
    UnknownTag,       // a record of an id without a class was asked for, or written
    DeleteOutOfRange, // a delete outside the list
    MissingMarkers    // the marker comments of a generated block are missing
};

struct CTagDocMessage
{
    TagDocCode code;
    CString text; // as the user should see it
};

class CTagPageRecords
{
public:
    explicit CTagPageRecords(const char* path);
    CTagPageRecords(const CTagPageRecords&) = delete;
    CTagPageRecords& operator=(const CTagPageRecords&) = delete;
    virtual ~CTagPageRecords();

    // Deletes every record (null slots are skipped) and zeroes the text-chunk count.
    void DeleteAll();

    int AddText(const char* text) { return AddText(CString(text)); }
    int AddText(const CString& text); // every byte, NUL bytes included
    void InsertAt(int index, std::unique_ptr<CTagRecord> record);
    BOOL DeleteAt(int index);
    int FindTag(int start, int nTagId) const;
    int FindLastTag(int nTagId) const;
    BOOL FindMarkers(int& begin, int& end, const char* beginMarker, const char* endMarker);
    int ClearBetweenMarkers(const char* beginMarker, const char* endMarker);

    int GetRecordCount() const { return static_cast<int>(m_arRecords.size()); }
    const CString& GetPath() const { return m_strPath; }

    // Messages for the user since the last TakeMessages, oldest first; taking them empties the list.
    void Report(TagDocCode code, const CString& text);
    std::vector<CTagDocMessage> TakeMessages();
    const std::vector<CTagDocMessage>& GetMessages() const { return m_messages; }

    int m_nTextChunks = 0;
    CString m_strPath;
    // The page, in file order; the list owns every record. Callers read it by index and may put
    // records into slots or append them.
    CTagRecordList m_arRecords;

private:
    std::vector<CTagDocMessage> m_messages;
};
