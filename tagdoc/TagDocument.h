#pragma once
// A page file held as a flat list of tag records in file order: one record per start tag, end
// tag, comment and run of text. Not a tree: nesting is only implied by the order of the records.
// Generators load a page, find the block between two marker comments, replace its records and
// save the page again.
//
// The document never shows a message box itself; the few operations that report to the user
// (failed load or save, the missing-marker warning) do so through AfxMessageBox.

#include "platform/core/CString.h"
#include "tagdoc/TagRecord.h"

class CBufferedFile;
class CHtmlFormatter;
class CLoadIndex;

class CTagDocument
{
public:
    explicit CTagDocument(const char* path);
    CTagDocument(const CTagDocument&) = delete;
    CTagDocument& operator=(const CTagDocument&) = delete;
    virtual ~CTagDocument();

    // Deletes every record (null slots are skipped) and zeroes the text-chunk count.
    void DeleteAll();

    // Reads the file at the document's path; TRUE when it was read to its end. Plain-text mode
    // makes a page of the text's lines.
    BOOL Load(BOOL bPlainText = FALSE);
    // Writes the records as HTML; TRUE when the file was written. The page at the path is
    // replaced only when the whole file was written.
    BOOL SaveAs(const char* path);

    // Loader steps, on the tag being read.
    void AddTagRecord(int nTagId);
    CString TakeAttribute(const char* name);
    int TakeIntAttribute(const char* name);
    int TakeIntAttribute(const char* name, CString& valueText);
    BOOL HasAttribute(const char* name) const;
    BOOL TakeFlagAttribute(const char* name);

    // Record-list editing and marker comments.
    int AddText(const char* text) { return AddText(CString(text)); }
    int AddText(const CString& text); // every byte, NUL bytes included
    void InsertAt(int index, std::unique_ptr<CTagRecord> record);
    BOOL DeleteAt(int index);
    int FindTag(int start, int nTagId) const;
    int FindLastTag(int nTagId) const;
    BOOL FindMarkers(int& begin, int& end, const char* beginMarker, const char* endMarker) const;
    int ClearBetweenMarkers(const char* beginMarker, const char* endMarker);

    int GetRecordCount() const { return static_cast<int>(m_arRecords.size()); }
    const CString& GetPath() const { return m_strPath; }

    int m_nTextChunks = 0;
    BOOL m_bInTag = 0;
    BOOL m_bHoldText = 0;
    BOOL m_bEndTag = 0;
    BOOL m_bPreformatted = 0;
    CString m_strPath;
    CString m_strPendingText;
    CString m_strTagText;
    CString m_strTagTextLower;
    // The page, in file order; the document owns every record. Callers read it by index and
    // may put records into slots or append them.
    CTagRecordList m_arRecords;

private:
    void LoadPlainText(CBufferedFile& file);
    void LoadHtml(CBufferedFile& file);
    void ReadDeclaration(CBufferedFile& file);
    void EndOfTag();
    void BuildRecord(int nTagId); // AddTagRecord once the lower-case copy is made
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

    CLoadIndex* m_pLoadIndex = nullptr; // set while Load runs
    void AppendAttributes(const CTagRecord& record, CString& line);
};
