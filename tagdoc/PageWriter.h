#pragma once
// Writes a generated page front to back in text mode: every operation appends one fixed piece
// of HTML (form controls, links, images, the SERVER block of the server script and the tagname
// section markers). It keeps no model of the page.
//
// The page replaces the file at the path only when Close finds that everything was written;
// a write error is kept and reported by Close.

#include <memory>

#include "platform/core/CString.h"
#include "platform/core/File.h"

class CPageWriter
{
public:
    CPageWriter() = default;
    CPageWriter(const CPageWriter&) = delete;
    CPageWriter& operator=(const CPageWriter&) = delete;
    ~CPageWriter();

    // Starts the page and writes "\n<html>\n". Returns the open file, or nullptr: when
    // bKeepExisting is set and the file exists (GetError is then empty), or when it cannot be
    // created (GetError then holds "Unable to open file for writing" for the caller to show).
    CStdioFile* Open(const char* path, BOOL bKeepExisting);
    // Writes "\n</html>\n" and puts the page in place. FALSE when a write failed or the page
    // could not be put in place (the old file is then untouched); GetError says why.
    BOOL Close();
    BOOL IsOpen() const { return m_pFile != nullptr; }
    const CString& GetError() const { return m_strError; }

    void WriteHead(const char* title);
    void WriteHeading(const char* text, int level);
    void WriteTag(int tagId, BOOL bClosing);
    void WriteEndTag(int tagId) { WriteTag(tagId, TRUE); }
    void BeginForm(const char* action);
    void EndForm();
    void WriteRadio(const char* name, const char* value, const char* label, BOOL bChecked);
    void WriteCheckBox(const char* name, const char* value, const char* label, BOOL bChecked);
    void BeginSelect(const char* label, const char* name, int size);
    void WriteOption(const char* value, const char* text, BOOL bSelected);
    void EndSelect();
    void WriteTextInput(const char* label, const char* name, const char* value, int size, int maxLength);
    void WriteFileInput(const char* label, const char* name, const char* value, int size, int maxLength);
    void WritePasswordInput(const char* label, const char* name, const char* value, int size, int maxLength);
    void WriteHiddenInput(const char* label, const char* name, const char* value, int size, int maxLength);
    void WriteTextArea(const char* label, const char* name, const char* text, int rows, int cols);
    // An absent (null or empty) value or name is left out.
    void WriteSubmit(const char* value, const char* name);
    void WriteReset(const char* value);
    void WriteText(const char* text);
    void WriteLine(const char* text);
    void WriteLink(const char* address, const char* text);
    // Without a text (null or empty) the address is the link's text.
    void WriteMailLink(const char* address, const char* text);
    void BeginServerBlock();
    void EndServerBlock();
    void WriteHeaderMarker();
    void WriteFooterMarker();
    void WriteBodyMarker();
    void WriteItemMarker();
    void WriteSectionMarker(const char* name);
    void WriteImage(const char* source, int width, int height, const char* imageName);
    void WriteBody(COLORREF colour);

    CString m_strPath;

private:
    void Put(const CString& text);
    void WriteInput(const char* type, const char* label, const char* name, const char* value, int size, int maxLength);

    std::unique_ptr<CSafeFile> m_pFile;
    bool m_bFailed = false;
    CString m_strError;
};
