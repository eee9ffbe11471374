/*
 * Translates between CWebIndexPage objects and the keyword lines of an index or package file. For
 * reading, CIndexLineSource yields trimmed lines, SplitIndexLine cuts one into keyword id and
 * value, and ApplyPageKeyword stores the value in a page. For writing, the Format functions append
 * text to a string, which CIndexWriter passes to a CSafeFile. Both directions take the names from
 * s_keywords, so what FormatPageEntry writes must stay readable by ApplyPageKeyword. A writer
 * needs Open first, and its output counts only once Close has returned true.
 */
#include "site/IndexFormat.h"

#include <charconv>
#include <cstdlib>

namespace {

// Pairs a keyword's spelling with its id. Lookups search the table from the start, so its order is
// free, but IsPageKeyword depends on the order of the ids.
struct KeywordEntry
{
    const char* name;
    int id;
};

// Ends with an entry whose name is empty.
const KeywordEntry s_keywords[] = {
    {"BEGIN_PAGE", KW_BEGIN_PAGE},
    {"PAGE_TYPE", KW_PAGE_TYPE},
    {"PAGE_LEVEL", KW_PAGE_LEVEL},
    {"HTML_FILE", KW_HTML_FILE},
    {"CGI_FILE", KW_CGI_FILE},
    {"DATA_FILE", KW_DATA_FILE},
    {"MENU_NEW", KW_MENU_NEW},
    {"MENU_ITEM", KW_MENU_ITEM},
    {"MENU_TEXT", KW_MENU_TEXT},
    {"BODY_LINK", KW_BODY_LINK},
    {"PAGE_DELETE", KW_PAGE_DELETE},
    {"PAGE_DIRTY", KW_PAGE_DIRTY},
    {"MENU_LINKBACK", KW_MENU_LINKBACK},
    {"MENU_LINKPAGE", KW_MENU_LINKPAGE},
    {"LINK_PARMS", KW_LINK_PARMS},
    {"MENU_CUSTOM_IMG", KW_MENU_CUSTOM_IMG},
    {"MENUON_CUSTOM_IMG", KW_MENUON_CUSTOM_IMG},
    {"SUBMENU_CUSTOM_IMG", KW_SUBMENU_CUSTOM_IMG},
    {"SUBMENUON_CUSTOM_IMG", KW_SUBMENUON_CUSTOM_IMG},
    {"BANNER_CUSTOM", KW_BANNER_CUSTOM},
    {"BANNER_SOURCEFILE", KW_BANNER_SOURCEFILE},
    {"BANNER_TEXT", KW_BANNER_TEXT},
    {"PAGE_SECURE", KW_PAGE_SECURE},
    {"STYLE_MODE", KW_STYLE_MODE},
    {"EMAIL_FILE", KW_EMAIL_FILE},
    {"README_FILE", KW_README_FILE},
    {"END_PAGE", KW_END_PAGE},
    {"SELECT_PAGE", KW_SELECT_PAGE},
    {"BEGIN_COPY", KW_BEGIN_COPY},
    {"COPYFILE", KW_COPYFILE},
    {"MKDIR", KW_MKDIR},
    {"END_COPY", KW_END_COPY},
    {"", -1},
};

bool isTrimBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Copies nothing, so the result is valid only as long as the text behind `s`; blanks alone give an
// empty view.
std::string_view trimView(std::string_view s)
{
    while (!s.empty() && isTrimBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isTrimBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Reads the leading number and ignores what follows, so `1, USER:"bob"` gives 1; text that starts
// with no number gives 0.
int atoiOf(const CString& s)
{
    return std::atoi(s.c_str());
}

// Strings are written as they are; only a line break inside one would cut the entry in two and
// let the rest of the text read as lines of its own, so it is written as a blank.
void appendText(std::string& out, std::string_view text)
{
    for (char c : text)
        out += (c == '\r' || c == '\n') ? ' ' : c;
}

void appendInt(std::string& out, long long n)
{
    // The longest value, -9223372036854775808, has 20 characters, so to_chars cannot run out of
    // room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

void lineNumber(std::string& out, int id, long long n)
{
    out += '\t';
    out += GetIndexKeywordName(id);
    out += ": ";
    appendInt(out, n);
    out += '\n';
}

void lineString(std::string& out, int id, const CString& s)
{
    out += '\t';
    out += GetIndexKeywordName(id);
    out += ": ";
    appendText(out, s.view());
    out += '\n';
}

void lineStringIfSet(std::string& out, int id, const CString& s)
{
    if (!s.IsEmpty()) lineString(out, id, s);
}

// A zero leaves no line, so a reader keeps whatever value the field had before; lineNumber is for
// fields where zero must be stated.
void lineNumberIfSet(std::string& out, int id, long long n)
{
    if (n != 0) lineNumber(out, id, n);
}

// The text after `marker`, its first character (the opening quote) skipped, up to the next
// double quote. `end` receives the offset after that quote (or the value's length).
CString quotedAfter(const CString& value, const char* marker, int from, int& end)
{
    // Set first, so that after a missing marker the next search starts where this one did.
    end = from;
    const int at = value.Find(marker, from);
    if (at < 0) return CString();
    // In `1, USER:"bob", GROUP:"staff"` the marker USER: is found at 3, so start is 3 + 5 + 1 = 9,
    // the closing quote is at 12 and `end` becomes 13.
    const int start = at + static_cast<int>(std::char_traits<char>::length(marker)) + 1;
    if (start > value.GetLength()) {
        end = value.GetLength();
        return CString();
    }
    const int close = value.Find('"', start);
    if (close < 0) {
        end = value.GetLength();
        return value.Mid(start);
    }
    end = close + 1;
    return value.Mid(start, close - start);
}

} // namespace

int FindIndexKeyword(std::string_view text)
{
    // The loop stops at the empty name before comparing it, so empty text is not found and gives
    // -1.
    for (const KeywordEntry* k = s_keywords; k->name[0]; ++k)
        if (CompareNoCase1252(text, k->name) == 0) return k->id;
    return -1;
}

const char* GetIndexKeywordName(int id)
{
    for (const KeywordEntry* k = s_keywords; k->name[0]; ++k)
        if (k->id == id) return k->name;
    return "";
}

CString FormatIndexError(int line, int code)
{
    const char* format;
    switch (code) {
    case INDEX_ERR_SYNTAX: format = "Syntax error in file webindex.web at line %d"; break;
    case INDEX_ERR_NO_BEGIN_PAGE: format = "No BEGIN_PAGE was found before line %d"; break;
    case INDEX_ERR_NO_END_PAGE: format = "No END_PAGE was found before line %d"; break;
    case INDEX_ERR_NO_BEGIN_COPY: format = "No BEGIN_COPY was found before line %d"; break;
    case INDEX_ERR_NO_END_COPY: format = "No END_COPY was found before line %d"; break;
    default: format = "Unknown error enountered at line %d"; break;
    }
    CString text;
    text.Format(format, line);
    return text;
}

bool CIndexLineSource::Open(const CString& path)
{
    // Closing first means a failed read leaves the source closed instead of still handing out the
    // earlier file's lines.
    Close();
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    m_path = path;
    OpenText(std::move(bytes));
    return true;
}

void CIndexLineSource::OpenText(std::string bytes)
{
    m_bytes = std::move(bytes);
    m_pos = 0;
    m_line = 0;
    m_open = true;
}

// Keeps m_line and m_path, so the place last reached can still be reported after closing; OpenText
// resets the count.
void CIndexLineSource::Close()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_pos = 0;
    m_open = false;
}

// Blank lines are counted though not returned: from "\n\nA" the first call gives "A" with
// LineNumber() at 3. When no line is left, `text` stays unchanged.
bool CIndexLineSource::NextLine(CString& text)
{
    if (!m_open) return false;
    while (m_pos < m_bytes.size()) {
        size_t end = m_bytes.find('\n', m_pos);
        if (end == std::string::npos) end = m_bytes.size();
        const std::string_view raw(m_bytes.data() + m_pos, end - m_pos);
        m_pos = end < m_bytes.size() ? end + 1 : end;
        ++m_line;
        const std::string_view t = trimView(raw);
        if (!t.empty()) {
            text = CString(t);
            return true;
        }
    }
    return false;
}

// Only the first colon divides, so "BEGIN_PAGE: News: May" has the value "News: May". An unknown
// keyword gives the id -1.
IndexLine SplitIndexLine(const CString& text, bool stopAtBlank)
{
    IndexLine out;
    const std::string_view s = text.view();
    const size_t colon = s.find(':');
    size_t keyEnd = colon == std::string_view::npos ? s.size() : colon;
    if (stopAtBlank) {
        // For "MKDIR db" the blank at 5 ends the keyword. The value still comes only from behind a
        // colon, so here it is empty and the caller has to take "db" from the text itself.
        const size_t other = s.find_first_of("= \t");
        if (other != std::string_view::npos && other < keyEnd) keyEnd = other;
    }
    out.keyword = FindIndexKeyword(s.substr(0, keyEnd));
    if (colon != std::string_view::npos) out.value = CString(trimView(s.substr(colon + 1)));
    return out;
}

bool IsPlainRelativeName(const CString& name)
{
    const std::string_view s = name.view();
    // An empty name is accepted because FormatPageEntry writes the three file name lines even when
    // they are empty, and these must be readable again.
    if (s.empty()) return true;
    if (s[0] == '/' || s[0] == '\\') return false;
    if (s.size() >= 2 && s[1] == ':') return false;
    size_t start = 0;
    // "a/../b" is refused at its second component, while "a..b" passes because only a whole
    // component counts. Each one is trimmed first, so blanks around the dots do not hide them.
    while (start <= s.size()) {
        size_t end = s.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = s.size();
        if (trimView(s.substr(start, end - start)) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Ids without a case here change nothing and still return true, so false means only a refused file
// name.
bool ApplyPageKeyword(CWebIndexPage& p, int id, const CString& value, bool readPageNumber)
{
    switch (id) {
    case KW_PAGE_TYPE:
        p.m_nPageType = atoiOf(value);
        if (readPageNumber) {
            const int comma = value.Find(',');
            // "3, 12" gives type 3 and page number 12, as atoi skips the blank; without a comma
            // the number stays as it was.
            if (comma >= 0) p.m_nPageNumber = std::atoi(value.c_str() + comma + 1);
        }
        break;
    case KW_PAGE_LEVEL: p.m_nLevel = atoiOf(value); break;
    case KW_HTML_FILE:
    case KW_CGI_FILE:
    case KW_DATA_FILE:
        // These names are copied into and deleted from the web folder; one that leads out of it
        // is refused here, once for every later user of the entry.
        if (!IsPlainRelativeName(value)) return false;
        if (id == KW_HTML_FILE)
            p.SetHtmlFile(value);
        else if (id == KW_CGI_FILE)
            p.SetCgiFile(value);
        else
            p.SetDataFile(value);
        break;
    case KW_MENU_NEW: p.m_bMenuNew = atoiOf(value); break;
    case KW_MENU_ITEM:
        p.m_nMenuItem = atoiOf(value);
        // None of the four words is part of another, so their order does not matter. They only set
        // flags: a value without a word leaves its flag as it was.
        if (value.Find("VERTICAL_MENU") >= 0) p.m_bVerticalMenu = TRUE;
        if (value.Find("VERTICAL_SUBMENU") >= 0) p.m_bVerticalSubmenu = TRUE;
        if (value.Find("DISABLE_MENU") >= 0) p.m_bDisableMenu = TRUE;
        if (value.Find("DISABLE_SUBMENU") >= 0) p.m_bDisableSubmenu = TRUE;
        break;
    case KW_MENU_TEXT: p.m_strMenuText = value; break;
    case KW_BODY_LINK: p.m_bBodyLink = atoiOf(value); break;
    case KW_PAGE_DELETE: p.m_nRemovable = atoiOf(value); break;
    case KW_PAGE_DIRTY: p.m_nDirty = atoiOf(value); break;
    case KW_MENU_LINKBACK: p.m_strLinkBack = value; break;
    case KW_MENU_LINKPAGE: p.m_strLinkPage = value; break;
    case KW_LINK_PARMS: p.m_strLinkParms = value; break;
    case KW_MENU_CUSTOM_IMG: p.m_strMenuCustomImg = value; break;
    case KW_MENUON_CUSTOM_IMG: p.m_strMenuOnCustomImg = value; break;
    case KW_SUBMENU_CUSTOM_IMG: p.m_strSubmenuCustomImg = value; break;
    case KW_SUBMENUON_CUSTOM_IMG: p.m_strSubmenuOnCustomImg = value; break;
    // A set top bit comes as a negative number: -1 is stored as all bits set, and FormatPageEntry
    // writes it as -1 again.
    case KW_BANNER_CUSTOM: p.m_nBannerOptions = static_cast<UINT>(atoiOf(value)); break;
    case KW_BANNER_SOURCEFILE: p.m_strBannerSourceFile = value; break;
    // An empty banner text is kept as one blank, which tells "no text" apart from "not set".
    case KW_BANNER_TEXT: p.m_strBannerText = value.IsEmpty() ? CString(" ") : value; break;
    case KW_PAGE_SECURE: {
        p.m_nSecure = atoiOf(value);
        if (p.m_nSecure != 0) {
            int end = 0;
            p.m_strUser = quotedAfter(value, "USER:", 0, end);
            // The search starts behind the user name, so a user called "GROUP:" is not taken for
            // the marker.
            p.m_strGroup = quotedAfter(value, "GROUP:", end, end);
            // Only the text after the quoted names counts, so a user or group whose name holds
            // "DISABLED" does not switch security off.
            const int lastQuote = value.ReverseFind('"');
            if (value.Find("DISABLED", lastQuote < 0 ? 0 : lastQuote + 1) >= 0) p.m_bSecureDisabled = TRUE;
        }
        break;
    }
    case KW_STYLE_MODE: p.m_nStyleMode = atoiOf(value); break;
    case KW_EMAIL_FILE: p.SetEmailFile(value); break;
    case KW_README_FILE: p.SetReadmeFile(value); break;
    default: break;
    }
    return true;
}

// Appends to `out` and keeps what it held. Many zero or empty fields get no line, but the level
// and the three file names are written in every case.
void FormatPageEntry(const CWebIndexPage& p, std::string& out)
{
    out += GetIndexKeywordName(KW_BEGIN_PAGE);
    out += ": ";
    appendText(out, p.m_strTitle.view());
    out += '\n';

    // -1 stands for no page number; the line then holds the type alone, with no comma for
    // ApplyPageKeyword to read behind.
    if (p.m_nPageNumber == -1) {
        lineNumber(out, KW_PAGE_TYPE, p.m_nPageType);
    } else {
        out += '\t';
        out += GetIndexKeywordName(KW_PAGE_TYPE);
        out += ": ";
        appendInt(out, p.m_nPageType);
        out += ", ";
        appendInt(out, p.m_nPageNumber);
        out += '\n';
    }
    lineNumber(out, KW_PAGE_LEVEL, p.m_nLevel);

    // At zero, the names and the DISABLED mark are not saved either. Otherwise even empty names
    // get quotes, because quotedAfter skips one character after each marker.
    if (p.m_nSecure != 0) {
        out += '\t';
        out += GetIndexKeywordName(KW_PAGE_SECURE);
        out += ": ";
        appendInt(out, p.m_nSecure);
        out += ", USER:\"";
        appendText(out, p.m_strUser.view());
        out += "\", GROUP:\"";
        appendText(out, p.m_strGroup.view());
        out += '"';
        if (p.m_bSecureDisabled) out += ", DISABLED";
        out += '\n';
    }

    lineString(out, KW_HTML_FILE, p.GetHtmlFile());
    lineString(out, KW_CGI_FILE, p.GetCgiFile());
    lineString(out, KW_DATA_FILE, p.GetDataFile());

    lineNumberIfSet(out, KW_MENU_NEW, p.m_bMenuNew);
    out += '\t';
    out += GetIndexKeywordName(KW_MENU_ITEM);
    out += ": ";
    appendInt(out, p.m_nMenuItem);
    if (p.m_bVerticalMenu) out += ",VERTICAL_MENU";
    if (p.m_bVerticalSubmenu) out += ",VERTICAL_SUBMENU";
    if (p.m_bDisableMenu) out += ",DISABLE_MENU";
    if (p.m_bDisableSubmenu) out += ",DISABLE_SUBMENU";
    out += '\n';
    lineStringIfSet(out, KW_MENU_TEXT, p.m_strMenuText);

    lineNumberIfSet(out, KW_BODY_LINK, p.m_bBodyLink);
    lineNumberIfSet(out, KW_PAGE_DIRTY, p.m_nDirty);
    lineNumber(out, KW_PAGE_DELETE, p.m_nRemovable);

    lineStringIfSet(out, KW_MENU_LINKBACK, p.m_strLinkBack);
    lineStringIfSet(out, KW_LINK_PARMS, p.m_strLinkParms);
    lineStringIfSet(out, KW_MENU_LINKPAGE, p.m_strLinkPage);
    lineStringIfSet(out, KW_MENU_CUSTOM_IMG, p.m_strMenuCustomImg);
    lineStringIfSet(out, KW_MENUON_CUSTOM_IMG, p.m_strMenuOnCustomImg);
    lineStringIfSet(out, KW_SUBMENU_CUSTOM_IMG, p.m_strSubmenuCustomImg);
    lineStringIfSet(out, KW_SUBMENUON_CUSTOM_IMG, p.m_strSubmenuOnCustomImg);

    // The banner options are a bit field; written as the signed number the file always held.
    lineNumberIfSet(out, KW_BANNER_CUSTOM, static_cast<int>(p.m_nBannerOptions));
    lineStringIfSet(out, KW_BANNER_SOURCEFILE, p.m_strBannerSourceFile);
    // The single blank for an empty text counts as set: it is written, trimmed away on reading and
    // turned into a blank again by ApplyPageKeyword.
    lineStringIfSet(out, KW_BANNER_TEXT, p.m_strBannerText);

    lineNumberIfSet(out, KW_STYLE_MODE, p.m_nStyleMode);
    lineStringIfSet(out, KW_EMAIL_FILE, p.GetEmailFile());
    lineStringIfSet(out, KW_README_FILE, p.GetReadmeFile());

    out += GetIndexKeywordName(KW_END_PAGE);
    out += "\n\n";
}

void FormatBeginCopy(std::string& out)
{
    out += GetIndexKeywordName(KW_BEGIN_COPY);
    out += '\n';
}

void FormatEndCopy(std::string& out)
{
    out += GetIndexKeywordName(KW_END_COPY);
    out += '\n';
}

// The folder follows a blank, not a colon, so SplitIndexLine finds this keyword only with
// stopAtBlank.
void FormatMkdir(const CString& folder, std::string& out)
{
    out += '\t';
    out += GetIndexKeywordName(KW_MKDIR);
    out += ' ';
    appendText(out, folder.view());
    out += '\n';
}

void FormatCopyFile(const CString& file, std::string& out)
{
    out += '\t';
    out += GetIndexKeywordName(KW_COPYFILE);
    out += "=\"";
    appendText(out, file.view());
    out += "\"\n";
}

CIndexWriter::~CIndexWriter()
{
    Abort();
}

bool CIndexWriter::Open(const CString& path)
{
    Abort();
    if (path.IsEmpty()) return false;
    m_file = std::make_unique<CSafeFile>();
    if (!m_file->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        m_file.reset();
        return false;
    }
    m_failed = false;
    return true;
}

void CIndexWriter::Put()
{
    // Without an open file the formatted text stays in m_text until the Abort in the next Open
    // clears it.
    if (!m_file) return;
    try {
        // By length: a NUL byte inside a text must not end the entry early.
        m_file->Write(m_text.data(), static_cast<UINT>(m_text.size()));
    } catch (const CFileException&) {
        // The error is only remembered, so the Write methods report nothing and callers learn of
        // it from Close.
        m_failed = true;
    }
    // The Format functions append, so text left here would be written again with the next entry.
    m_text.clear();
}

void CIndexWriter::WritePageEntry(const CWebIndexPage& page)
{
    FormatPageEntry(page, m_text);
    Put();
}

void CIndexWriter::WriteBeginCopy()
{
    FormatBeginCopy(m_text);
    Put();
}

void CIndexWriter::WriteEndCopy()
{
    FormatEndCopy(m_text);
    Put();
}

void CIndexWriter::WriteMkdir(const CString& folder)
{
    FormatMkdir(folder, m_text);
    Put();
}

void CIndexWriter::WriteCopyFile(const CString& file)
{
    FormatCopyFile(file, m_text);
    Put();
}

bool CIndexWriter::Close()
{
    if (!m_file) return false;
    bool ok = !m_failed;
    // After a failed write the file's own Close is skipped, since that step would replace the
    // target with incomplete text.
    if (ok) {
        try {
            m_file->Close();
        } catch (const CFileException&) {
            ok = false;
        }
    }
    Abort();
    return ok;
}

void CIndexWriter::Abort()
{
    if (m_file) m_file->Abort();
    m_file.reset();
    m_text.clear();
    m_failed = false;
}
