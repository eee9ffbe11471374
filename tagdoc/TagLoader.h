#pragma once
// The loader: cuts a page into tags, comments and text, one byte at a time, and appends a record
// for every tag to a page's record list, with the attributes its class models taken out of the
// tag text. What a class does not model stays in the record's extra text, so that the saver
// writes it back as read. The loader's state lives only while a page is read.
//
// A load never changes what the page means to a browser: the bodies of script and style
// elements are kept byte for byte, a tag the table has no class for (thead, tfoot) is kept as
// an unrecognised record with its text as typed, and the doctype is kept.

#include <string_view>

#include "platform/core/CString.h"
#include "tagdoc/TagPageRecords.h"

class CLoadIndex;

class CTagLoader
{
public:
    explicit CTagLoader(CTagPageRecords& page);
    CTagLoader(const CTagLoader&) = delete;
    CTagLoader& operator=(const CTagLoader&) = delete;

    // Reads the file at the page's path into the page (its records are deleted first); TRUE when
    // it was read to its end. Plain-text mode makes a page of the text's lines. On FALSE the
    // page's message list says why.
    BOOL Load(BOOL bPlainText = FALSE);
    // The same for bytes in memory, as if they were the file's content; never fails.
    void LoadBytes(std::string_view bytes, BOOL bPlainText = FALSE);

    // Loader steps, on the tag being read.
    void AddTagRecord(int nTagId);
    CString TakeAttribute(const char* name);
    // The same for an attribute the record always writes back, also when its value is empty.
    CString TakeWrittenAttribute(const char* name);
    int TakeIntAttribute(const char* name);
    int TakeIntAttribute(const char* name, CString& valueText);
    // An attribute of that whole name outside the tag's quoted values.
    BOOL HasAttribute(const char* name) const;
    BOOL TakeFlagAttribute(const char* name);

    BOOL m_bInTag = 0;
    BOOL m_bHoldText = 0;
    BOOL m_bEndTag = 0;
    BOOL m_bPreformatted = 0;
    CString m_strPendingText;
    CString m_strTagText;
    CString m_strTagTextLower;

private:
    struct AttributeSpan;
    bool FindAttribute(const char* name, AttributeSpan& span) const;
    void EraseAttribute(const AttributeSpan& span);

    void Reset();
    template <class Source> void LoadFrom(Source& source, BOOL bPlainText);
    template <class Source> void LoadPlainText(Source& source);
    template <class Source> void LoadHtml(Source& source);
    template <class Source> void ReadDeclaration(Source& source);
    template <class Source> bool ReadRawText(Source& source);
    void EndOfTag();
    void KeepBlankBefore(int nextId, std::string_view nextWord);
    // AddTagRecord once the lower-case copy is made: the tag kind's reader (TagRecordReaders.cpp)
    // makes the record.
    struct Readers;
    void BuildRecord(int nTagId);
    void AppendText(char ch);
    void FlushPendingText();
    void GatherInto(CTagRecord* owner, CTagRecordList& list, size_t ownerIndex);
    void Append(std::unique_ptr<CTagRecord> record);
    int NearestIndex(int kind, int lowest) const;
    template <class T> T* NearestRecord(int kind, int lowest)
    {
        const int i = NearestIndex(kind, lowest);
        return i < 0 ? nullptr : dynamic_cast<T*>(m_arRecords[static_cast<size_t>(i)].get());
    }
    int GetRecordCount() const { return m_page.GetRecordCount(); }

    CTagPageRecords& m_page;
    CTagRecordList& m_arRecords;
    CLoadIndex* m_pLoadIndex = nullptr; // set while a page is read
    std::string m_rawEnd;               // after a script or style start tag: the end tag's name
    CString m_strBlankBetween;          // white space read since the last tag, waiting for the next
    char m_cQuote = 0;                  // the quote of the attribute value being read, or 0
    bool m_bAfterEquals = false;        // the tag text read so far ends in "=" (and blanks)
};
