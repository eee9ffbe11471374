/*
 * Writes an HTML page to a file piece by piece, between an opening and a closing html tag that
 * Open and Close supply. Each writing method builds its markup and hands it to Put, which
 * remembers the first failure and drops whatever follows. Callers therefore need not check every
 * piece: the result of Close tells whether the whole page was written. Labels and visible texts
 * are encoded on the way, except in WriteText and WriteLine, which take finished markup.
 */
#include "tagdoc/PageWriter.h"

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/TagDocStrings.h"
#include "tagdoc/TagTable.h"

namespace {

// A text given to the writer, its HTML characters encoded (a null one is empty).
CString EncodedText(const char* s)
{
    return EncodeHtmlEntities(CString(s));
}

// A value written raw between double quotes: only a quote of its own would end the attribute
// early, so only quotes are encoded.
CString InQuotes(const char* s)
{
    CString v(s);
    v.Replace("\"", "&quot;");
    return v;
}

// Null and empty both count as not given.
bool Given(const char* s)
{
    return s && *s;
}

} // namespace

// Finishes a page left open, but its result is lost here. A caller that must know whether the page
// was written calls Close itself.
CPageWriter::~CPageWriter()
{
    if (m_pFile) Close();
}

CStdioFile* CPageWriter::Open(const char* path, BOOL bKeepExisting)
{
    if (m_pFile) Close(); // a page still open is finished, not lost
    m_bFailed = false;
    m_strError.Empty();
    m_strPath = CString(path);
    // The file exists if it can be opened for reading. It is then left untouched, and the null
    // result comes with an empty m_strError, which tells this case from a failed open.
    if (bKeepExisting) {
        CFile existing;
        if (existing.Open(m_strPath, CFile::modeRead)) return nullptr;
    }
    auto file = std::make_unique<CSafeFile>();
    if (!file->Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        m_strError = LoadResString(IDS_OPEN_FILE_FOR_WRITING);
        return nullptr;
    }
    // The file must be in place before the first Put, which does nothing without one. The writer
    // keeps ownership, so the pointer returned is valid only until Close.
    m_pFile = std::move(file);
    Put("\n<html>\n");
    return m_pFile.get();
}

BOOL CPageWriter::Close()
{
    if (!m_pFile) return FALSE;
    Put("\n</html>\n");
    // From here on the writer has no open file, however the closing turns out. A second Close
    // returns FALSE and the destructor does not close again.
    std::unique_ptr<CSafeFile> file = std::move(m_pFile);
    // Tested after the closing tag is put, since that write can fail too. A failed page is
    // aborted, so that a partly written file does not take the place of the old one.
    if (m_bFailed) {
        file->Abort();
    } else {
        try {
            file->Close();
        } catch (const CFileException& e) {
            m_bFailed = true;
            m_strError = e.GetErrorMessage();
        }
    }
    if (!m_bFailed) return TRUE;
    // The final text names the page's path and adds the file error's own message when there is
    // one.
    CString message;
    message.Format(LoadResString(IDS_PAGEWRITER_WRITE_FAILED), m_strPath.c_str());
    if (!m_strError.IsEmpty()) message += " " + m_strError;
    m_strError = message;
    return FALSE;
}

// Once a write has failed, the later ones are skipped, so m_strError keeps the cause of the first
// failure until Close builds its message from it.
void CPageWriter::Put(const CString& text)
{
    if (!m_pFile || m_bFailed) return;
    try {
        m_pFile->WriteString(text);
    } catch (const CFileException& e) {
        m_bFailed = true;
        m_strError = e.GetErrorMessage();
    }
}

void CPageWriter::WriteHead(const char* title)
{
    // The title is the user's text: encoded so that a "<" cannot end the title element.
    Put("<head>\n<title>" + EncodedText(title) + "</title>\n</head>\n");
}

// The level goes into the tag unchecked; HTML knows headings 1 to 6.
void CPageWriter::WriteHeading(const char* text, int level)
{
    CString s;
    s.Format("<h%d>%s</h%d>\n", level, EncodedText(text).c_str(), level);
    Put(s);
}

// Only a closing tag ends the line, so text can follow an opening tag directly.
void CPageWriter::WriteTag(int tagId, BOOL bClosing)
{
    Put(CString("<") + (bClosing ? "/" : "") + TagNameOf(tagId) + ">" + (bClosing ? "\n" : ""));
}

void CPageWriter::BeginForm(const char* action)
{
    Put("<form action=\"" + InQuotes(action) + "\" method=\"post\">\n");
}

void CPageWriter::EndForm()
{
    Put("</form>\n");
}

// Radio buttons form one group by sharing a name, so each choice of a group needs the same `name`
// and its own `value`, with at most one checked.
void CPageWriter::WriteRadio(const char* name, const char* value, const char* label, BOOL bChecked)
{
    Put("<p><INPUT TYPE=RADIO NAME=\"" + InQuotes(name) + "\" VALUE=\"" + InQuotes(value) + "\" " +
        (bChecked ? "CHECKED" : "") + "> " + EncodedText(label) + "</p>\n");
}

void CPageWriter::WriteCheckBox(const char* name, const char* value, const char* label, BOOL bChecked)
{
    Put("<p><INPUT TYPE=CHECKBOX NAME=\"" + InQuotes(name) + "\" VALUE=\"" + InQuotes(value) + "\" " +
        (bChecked ? "CHECKED" : "") + "> <b>" + EncodedText(label) + "</b></p>\n");
}

// Leaves the list open: the WriteOption calls and then EndSelect must follow.
void CPageWriter::BeginSelect(const char* label, const char* name, int size)
{
    CString s;
    s.Format("<p><b>%s</b><br><SELECT NAME=\"%s\" SIZE=%d></p>\n", EncodedText(label).c_str(), InQuotes(name).c_str(),
             size);
    Put(s);
}

void CPageWriter::WriteOption(const char* value, const char* text, BOOL bSelected)
{
    Put(CString("<OPTION ") + (bSelected ? "SELECTED" : "") + " VALUE=\"" + EncodedText(value) + "\" >" +
        EncodedText(text) + "</OPTION>\n");
}

void CPageWriter::EndSelect()
{
    Put("</SELECT>\n");
}

// `type` is written as it stands and without quotes, so it must be a plain word such as those
// passed by the three methods below.
void CPageWriter::WriteInput(const char* type, const char* label, const char* name, const char* value, int size,
                             int maxLength)
{
    CString s;
    s.Format("<p><b>%s</b><br><INPUT TYPE=%s NAME=\"%s\" SIZE=%d MAXLENGTH=%d VALUE=\"%s\"></p>\n",
             EncodedText(label).c_str(), type, EncodedText(name).c_str(), size, maxLength, EncodedText(value).c_str());
    Put(s);
}

void CPageWriter::WriteTextInput(const char* label, const char* name, const char* value, int size, int maxLength)
{
    WriteInput("TEXT", label, name, value, size, maxLength);
}

void CPageWriter::WriteFileInput(const char* label, const char* name, const char* value, int size, int maxLength)
{
    WriteInput("FILE", label, name, value, size, maxLength);
}

void CPageWriter::WritePasswordInput(const char* label, const char* name, const char* value, int size, int maxLength)
{
    WriteInput("PASSWORD", label, name, value, size, maxLength);
}

// The first parameter, where the other input methods take a label, is ignored because a hidden
// field shows none. No paragraph or line end is written either.
void CPageWriter::WriteHiddenInput(const char*, const char* name, const char* value, int size, int maxLength)
{
    CString s;
    s.Format("<INPUT TYPE=HIDDEN NAME=\"%s\" SIZE=%d MAXLENGTH=%d VALUE=\"%s\">", EncodedText(name).c_str(), size,
             maxLength, EncodedText(value).c_str());
    Put(s);
}

void CPageWriter::WriteTextArea(const char* label, const char* name, const char* text, int rows, int cols)
{
    // Widths up to 79 are kept and larger ones become 80, so 120 is written as 80.
    if (cols > 79) cols = 80;
    CString s;
    s.Format("<p><b>%s</b><br><TEXTAREA NAME=\"%s\" ROWS=%d COLS= %d> %s </TEXTAREA></p>\n", EncodedText(label).c_str(),
             EncodedText(name).c_str(), rows, cols, EncodedText(text).c_str());
    Put(s);
}

// An attribute that is not given is left out altogether. Without a value the browser shows its own
// caption, and without a name the button is not sent with the form.
void CPageWriter::WriteSubmit(const char* value, const char* name)
{
    CString v, n;
    if (Given(value)) v = " value=\"" + EncodedText(value) + "\"";
    if (Given(name)) n = " name=\"" + EncodedText(name) + "\"";
    Put("<input type=submit " + v + n + ">");
}

void CPageWriter::WriteReset(const char* value)
{
    Put("<input type=reset value=\"" + EncodedText(value) + "\">");
}

// Written without encoding, so that callers can pass markup. A user's text has to be encoded
// before it comes here.
void CPageWriter::WriteText(const char* text)
{
    Put(CString(text));
}

void CPageWriter::WriteLine(const char* text)
{
    Put(CString(text) + "\n");
}

void CPageWriter::WriteLink(const char* address, const char* text)
{
    Put("<a href=\"" + InQuotes(address) + "\">" + EncodedText(text) + "</a>");
}

void CPageWriter::WriteMailLink(const char* address, const char* text)
{
    // Without a text the address itself is shown. The temporary string behind c_str() lives until
    // the WriteLink call has returned, so the pointer stays valid for it.
    WriteLink("mailto:" + CString(address), Given(text) ? text : CString(address).c_str());
}

// Opens an HTML comment inside the SERVER element, so browsers do not show the block's text. That
// text must not contain "-->", which would end the comment early, and EndServerBlock must follow.
void CPageWriter::BeginServerBlock()
{
    Put("\n<SERVER language=quib version=2.0>\n<!-- \n");
}

void CPageWriter::EndServerBlock()
{
    Put("\n-->\n</SERVER>\n\n");
}

void CPageWriter::WriteHeaderMarker()
{
    WriteSectionMarker("HEADER");
}

void CPageWriter::WriteFooterMarker()
{
    WriteSectionMarker("FOOTER");
}

void CPageWriter::WriteBodyMarker()
{
    WriteSectionMarker("BODY");
}

void CPageWriter::WriteItemMarker()
{
    WriteSectionMarker("ITEM");
}

// The marker is an HTML comment, so it does not show on the page. The four methods above differ
// only in the name they pass.
void CPageWriter::WriteSectionMarker(const char* name)
{
    Put("\n\n<!-- tagname=\"" + CString(name) + "\" -->\n");
}

void CPageWriter::WriteImage(const char* source, int width, int height, const char* imageName)
{
    CString s;
    const CString src = InQuotes(source);
    // One size other than 0 is enough for both to be written: 100 and 0 give WIDTH=100 HEIGHT=0.
    // With both 0 the attributes are left out and the browser uses the picture's own size.
    if (width != 0 || height != 0) {
        s.Format("<IMG SRC=\"%s\" WIDTH=%d HEIGHT=%d ALIGN=\"bottom\"", src.c_str(), width, height);
    } else {
        s.Format("<IMG SRC=\"%s\"", src.c_str());
    }
    if (Given(imageName))
        s += " IMGNAME=\"" + InQuotes(imageName) + "\" >";
    else
        s += ">";
    Put(s);
}

void CPageWriter::WriteBody(COLORREF colour)
{
    CString s;
    s.Format("<body bgcolor=\"%x\">", static_cast<unsigned>(colour));
    Put(s);
}
