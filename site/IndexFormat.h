#pragma once
// The line format shared by "webindex.web" and the page-package files: the keyword table, the
// line source both readers use, the parsing of page keywords and the writers of every line.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "site/WebIndexPage.h"

enum IndexKeyword : int {
    KW_BEGIN_PAGE = 0,
    KW_PAGE_TYPE,
    KW_PAGE_LEVEL,
    KW_HTML_FILE,
    KW_CGI_FILE,
    KW_DATA_FILE,
    KW_MENU_NEW,
    KW_MENU_ITEM,
    KW_MENU_TEXT,
    KW_BODY_LINK,
    KW_PAGE_DELETE,
    KW_PAGE_DIRTY,
    KW_MENU_LINKBACK,
    KW_MENU_LINKPAGE,
    KW_LINK_PARMS,
    KW_MENU_CUSTOM_IMG,
    KW_MENUON_CUSTOM_IMG,
    KW_SUBMENU_CUSTOM_IMG,
    KW_SUBMENUON_CUSTOM_IMG,
    KW_BANNER_CUSTOM,
    KW_BANNER_SOURCEFILE,
    KW_BANNER_TEXT,
    KW_PAGE_SECURE,
    KW_STYLE_MODE,
    KW_EMAIL_FILE,
    KW_README_FILE,
    KW_END_PAGE,
    KW_SELECT_PAGE,
    KW_BEGIN_COPY,
    KW_COPYFILE,
    KW_MKDIR,
    KW_END_COPY
};

// The keyword's id (case-insensitive), or -1 when the text is no keyword.
int FindIndexKeyword(std::string_view text);
// The keyword's text, or "" for an id outside the table.
const char* GetIndexKeywordName(int id);
inline bool IsPageKeyword(int id)
{
    return id >= KW_PAGE_TYPE && id <= KW_README_FILE;
}

// Error codes of the readers; each faulty line is told with its FormatIndexError text.
enum IndexError : int {
    INDEX_ERR_SYNTAX = 0,
    INDEX_ERR_NO_BEGIN_PAGE = 1,
    INDEX_ERR_NO_END_PAGE = 2,
    INDEX_ERR_NO_BEGIN_COPY = 3,
    INDEX_ERR_NO_END_COPY = 4
};
// The message of one error code for a line ("Syntax error in file webindex.web at line 7").
CString FormatIndexError(int line, int code);

// Reads a whole index or package file and hands out its lines, trimmed, skipping the empty
// ones. Lines are taken whole, however long (titles, banner texts and link parameters longer
// than a short buffer must not be split into bogus lines). The counter counts every physical
// line, empty ones included, across all calls.
class CIndexLineSource
{
public:
    // Reads the file (looked up without regard to case); false when it cannot be read.
    bool Open(const CString& path);
    void OpenText(std::string bytes); // for callers that hold the text already
    bool IsOpen() const { return m_open; }
    void Close();
    // The next non-empty trimmed line; false at the end of the text.
    bool NextLine(CString& text);
    int LineNumber() const { return m_line; }
    const CString& Path() const { return m_path; }

private:
    CString m_path;
    std::string m_bytes;
    size_t m_pos = 0;
    int m_line = 0;
    bool m_open = false;
};

// One trimmed line split into keyword and value. With `stopAtBlank` the keyword also ends at an
// equals sign or a blank (the package reader, which must see "MKDIR db" and COPYFILE="x").
struct IndexLine
{
    int keyword = -1;
    CString value; // after the first colon, trimmed; empty without a colon
};
IndexLine SplitIndexLine(const CString& text, bool stopAtBlank);

// True when a file name read from an index may be used below the folder the index lives in:
// relative, no ".." component, no drive letter ("\" counts as a separator).
bool IsPlainRelativeName(const CString& name);

// Stores the value of page keyword `id` (PAGE_TYPE .. README_FILE) in the page. With
// `readPageNumber` PAGE_TYPE also takes the number after the first comma (the site index); the
// package reader leaves the page number alone. Returns false when the value is refused (a page,
// script or definition file name that leaves the web's folder); the field then stays as it was.
bool ApplyPageKeyword(CWebIndexPage& page, int id, const CString& value, bool readPageNumber);

// Appends one page entry in the file's order and formats ("\n" line ends; text-mode files turn
// them into CR LF).
void FormatPageEntry(const CWebIndexPage& page, std::string& out);
void FormatBeginCopy(std::string& out);
void FormatEndCopy(std::string& out);
void FormatMkdir(const CString& folder, std::string& out);
void FormatCopyFile(const CString& file, std::string& out);

// Writes an index or package file safely: the target is replaced only when Close succeeds, so
// a failed or interrupted save leaves the old file as it was.
class CIndexWriter
{
public:
    ~CIndexWriter();
    bool Open(const CString& path);
    bool IsOpen() const { return m_file != nullptr; }
    void WritePageEntry(const CWebIndexPage& page);
    void WriteBeginCopy();
    void WriteEndCopy();
    void WriteMkdir(const CString& folder);
    void WriteCopyFile(const CString& file);
    // Puts the file in place; false when any write failed (the target is then unchanged).
    bool Close();
    void Abort();

private:
    void Put();

    std::unique_ptr<CSafeFile> m_file;
    std::string m_text;
    bool m_failed = false;
};
