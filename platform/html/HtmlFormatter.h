#pragma once
// The output stream that HTML writers write pages into: a text-mode file ("\n" is written as
// CR LF) that passes every fragment through unchanged.
//
// Pages are users' work, so the stream writes a temporary file beside the target and Close
// puts it in the target's place only when everything was written; a failed or abandoned write
// leaves the old file as it was. Open it for writing (modeCreate with modeWrite or
// modeReadWrite).

#include "platform/core/File.h"

class CHtmlFormatter : public CSafeFile
{
public:
    CHtmlFormatter() = default;

    // Writes the text unchanged (every byte of a CString, NUL bytes included); a write error
    // throws CFileException.
    void WriteString(const char* text) { CStdioFile::WriteString(text); }
    void WriteString(const CString& text)
    {
        if (!text.IsEmpty()) Write(text.c_str(), static_cast<UINT>(text.GetLength()));
    }

    // Whether the last byte written is a blank (a space or a line end), so that a writer that
    // wants a blank before what it writes adds none to one already there. A stream that does not
    // keep what it wrote answers false.
    virtual bool EndsWithBlank() const { return false; }

    // The stream writes a server-script page: the writers leave texts and values unencoded, as
    // the page's scripts read them. Whoever opens the stream for a page says so.
    bool m_bScriptPage = false;

    // Two words of the writers' own, 0 when the stream is made.
    int m_nWord1 = 0;
    int m_nWord2 = 0;
};
