#pragma once
// The saver: writes a page's record list back as HTML in a normal form. Tag names come from the
// tag-id table, attributes follow a fixed order per tag, and the saver lays out line breaks and
// the indentation of tables itself. The indentation is bounded and a cell or row left open is
// closed by the next one as HTML closes it, so that the output grows with the page and no more.

#include <functional>
#include <string>
#include <string_view>

#include "tagdoc/TagPageRecords.h"

class CTagSaver
{
public:
    explicit CTagSaver(CTagPageRecords& page);
    CTagSaver(const CTagSaver&) = delete;
    CTagSaver& operator=(const CTagSaver&) = delete;

    // Writes the records to the file at the path; TRUE when written. The page at the path is
    // replaced only when the whole file was written. On FALSE the page's message list says why.
    BOOL SaveAs(const char* path);
    // The bytes SaveAs would write (line ends as CR LF), without a file.
    BOOL SaveToBytes(std::string& bytes);
    // The text SaveAs would write with its line ends left as "\n", appended to `text`: a part of
    // a page that another page writes again as it stands. Nothing for no records.
    BOOL SaveToText(std::string& text);

    // Deepest table nesting that still indents further.
    static constexpr int kMaxIndentDepth = 8;

    BOOL m_bPreformatted = 0; // as the last pre record left it

private:
    struct Walk; // the state of one Write

    BOOL Write(const std::function<void(std::string_view)>& sink);
    void WriteHeldRecord(Walk& walk, int ownerId, const CTagRecord& record);
    void WriteRecord(Walk& walk, const CTagRecord& record);
    void AppendTag(const CTagRecord& record, CString& line);
    void WriteContents(Walk& walk, const CTagRecord& record);
    void AppendAttributes(const CTagRecord& record, CString& line);

    CTagPageRecords& m_page;
    CTagRecordList& m_arRecords;
};

// The text entity-encoded as the saver writes text and attribute values (TagSaver.cpp), the bytes
// of UTF-8 characters left as they are.
CString Encoded(const CString& text);
