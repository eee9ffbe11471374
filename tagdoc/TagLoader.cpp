// The loader: cuts a page file into tags, comments and text, byte by byte (plain runs at once),
// and builds a record for every tag from the attributes its class models.

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/CodePage.h"
#include "platform/core/StringTable.h"
#include "tagdoc/BufferedFile.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/LoadIndex.h"
#include "tagdoc/TagDocStrings.h"
#include "tagdoc/TagLoader.h"

namespace {

bool EndsWithBlank(const CString& s)
{
    return !s.IsEmpty() && s.view().back() == ' ';
}

void TrimTrailingBlanks(CString& s)
{
    std::string& str = s.str();
    while (!str.empty() && str.back() == ' ')
        str.pop_back();
}

// The Windows-1252 lower case of every byte, built once: tag texts are lowered for every
// attribute taken.
void LowerInto(const CString& s, CString& lower)
{
    static const auto table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = ToLower1252(static_cast<char>(c));
        return t;
    }();
    std::string& out = lower.str();
    out.assign(s.view()); // keeps the buffer of the last tag
    for (char& c : out)
        c = table[static_cast<unsigned char>(c)];
}

CString LowerCopy(const CString& s)
{
    CString lower;
    LowerInto(s, lower);
    return lower;
}

// The bytes of a page held in memory, read as the file would be.
class CMemoryBytes
{
public:
    explicit CMemoryBytes(std::string_view bytes) : m_bytes(bytes) {}
    int ReadByte(char* ch, int n)
    {
        if (m_pos >= m_bytes.size()) return 0;
        *ch = m_bytes[m_pos++];
        return n;
    }
    std::string_view Buffered() const { return m_bytes.substr(m_pos); }
    void Take(size_t n) { m_pos += n; }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

} // namespace

CTagLoader::CTagLoader(CTagPageRecords& page) : m_page(page), m_arRecords(page.m_arRecords) {}

void CTagLoader::Reset()
{
    m_page.DeleteAll();
    // A page is read from a clean state, whatever an earlier load left.
    m_bInTag = m_bHoldText = m_bEndTag = m_bPreformatted = 0;
    m_strPendingText.Empty();
    m_strTagText.Empty();
    m_strTagTextLower.Empty();
    m_rawEnd.clear();
    m_strBlankBetween.Empty();
    m_cQuote = 0;
    m_bAfterEquals = false;
}

// A page's bytes with every line end made a line feed: CR LF and a lone CR (as older Mac files
// have them) alike, so that no line end is lost between two words.
template <class Source> class CLineEnds
{
public:
    explicit CLineEnds(Source& source) : m_source(source) {}
    int ReadByte(char* ch, int n)
    {
        if (!m_source.ReadByte(ch, n)) return 0;
        if (*ch == '\n' && m_afterCr) {
            m_afterCr = false;
            if (!m_source.ReadByte(ch, n)) return 0;
        }
        m_afterCr = *ch == '\r';
        if (m_afterCr) *ch = '\n';
        return n;
    }
    // Takes the bytes up to the first of `stops` or of a line end (which ReadByte turns into
    // "\n"), as far as the source has them at hand; possibly none. Text and tags are mostly
    // runs of bytes nothing is decided on, and taking them whole spares a call and an append
    // for every byte.
    std::string_view TakeRun(const char* stops)
    {
        if (m_afterCr) return {}; // the LF of a CR LF is ReadByte's to drop
        const std::string_view at = m_source.Buffered();
        size_t n = 0;
        while (n < at.size() && at[n] != '\r' && at[n] != '\n' && !std::strchr(stops, at[n]))
            ++n;
        m_source.Take(n);
        return at.substr(0, n);
    }

private:
    Source& m_source;
    bool m_afterCr = false;
};

template <class Source> void CTagLoader::LoadFrom(Source& bytes, BOOL bPlainText)
{
    CLoadIndex index;
    m_pLoadIndex = &index;
    CLineEnds<Source> source(bytes);
    try {
        if (bPlainText)
            LoadPlainText(source);
        else
            LoadHtml(source);
    } catch (...) {
        m_pLoadIndex = nullptr;
        throw;
    }
    m_pLoadIndex = nullptr;
}

BOOL CTagLoader::Load(BOOL bPlainText)
{
    Reset();
    CBufferedFile file;
    if (!file.Open(m_page.GetPath(), CFile::typeBinary)) {
        m_page.Report(TagDocCode::CannotOpen, LoadResString(IDS_COULD_NOT_OPEN_HTML));
        return FALSE;
    }
    try {
        // One record for every few bytes of a typical page: reserving the list once spares the
        // allocator a series of ever larger blocks while a big page is read.
        m_arRecords.reserve(static_cast<size_t>(file.GetLength() / 16));
        file.InitBuffer();
        LoadFrom(file, bPlainText);
    } catch (const CFileException&) {
        m_page.Report(TagDocCode::CannotOpen, LoadResString(IDS_COULD_NOT_OPEN_HTML));
        return FALSE;
    }
    return TRUE;
}

void CTagLoader::LoadBytes(std::string_view bytes, BOOL bPlainText)
{
    Reset();
    m_arRecords.reserve(bytes.size() / 16);
    CMemoryBytes source(bytes);
    LoadFrom(source, bPlainText);
}

void CTagLoader::Append(std::unique_ptr<CTagRecord> record)
{
    m_arRecords.push_back(std::move(record));
    if (m_pLoadIndex && m_arRecords.back()) m_pLoadIndex->Added(*m_arRecords.back(), GetRecordCount() - 1);
}

// The index of the last record of a kind at or above index `lowest`, or -1; through the index
// while loading, else by walking the list back.
int CTagLoader::NearestIndex(int kind, int lowest) const
{
    if (m_pLoadIndex) {
        const int i = m_pLoadIndex->Last(static_cast<CLoadIndex::Kind>(kind));
        return i >= lowest ? i : -1;
    }
    static const int ids[CLoadIndex::KindCount] = {TAG_TITLE,  TAG_TEXTAREA, TAG_OPTION,
                                                   TAG_SELECT, TAG_MAP,      TAG_APPLET};
    for (int i = GetRecordCount() - 1; i >= lowest; --i) {
        const CTagRecord* rec = m_arRecords[static_cast<size_t>(i)].get();
        if (rec && rec->GetTagId() == ids[kind]) return i;
    }
    return -1;
}

template <class Source> void CTagLoader::LoadPlainText(Source& file)
{
    AddTagRecord(TAG_HTML);
    AddTagRecord(TAG_BODY);
    char c;
    while (file.ReadByte(&c, 1)) {
        if (c == ' ' && EndsWithBlank(m_strPendingText)) continue;
        if (c == '\r') continue;
        if (c == '\n') {
            if (!m_strPendingText.IsEmpty()) {
                m_page.AddText(m_strPendingText);
                m_strPendingText.Empty();
                AddTagRecord(TAG_BR);
            } else {
                AddTagRecord(TAG_P);
            }
            continue;
        }
        m_strPendingText += c;
    }
    m_page.AddText(m_strPendingText);
    m_strPendingText.Empty();
    m_bEndTag = 1;
    AddTagRecord(TAG_BODY);
    AddTagRecord(TAG_HTML);
    m_bEndTag = 0;
}

// One byte of text between tags. Runs of blanks and line ends become one blank, also across
// the border of a text chunk that a dropped declaration ended, so that saving and loading
// again gives the same text.
void CTagLoader::AppendText(char c)
{
    if (c != ' ' && c != '\r' && c != '\n') {
        m_strPendingText += c;
        return;
    }
    if (m_bPreformatted) {
        if (c != '\r') m_strPendingText += c;
        return;
    }
    if (c == '\r') return;
    const bool afterBlank =
        m_strPendingText.IsEmpty()
            ? (!m_arRecords.empty() && m_arRecords.back() && m_arRecords.back()->GetTagId() == TAG_TEXTCHUNK &&
               EndsWithBlank(static_cast<CTagTextChunk*>(m_arRecords.back().get())->m_strText))
            : EndsWithBlank(m_strPendingText);
    if (c == ' ') {
        if (!afterBlank) m_strPendingText += c;
        return;
    }
    if (c == '\n') {
        TrimTrailingBlanks(m_strPendingText);
        if (!(m_strPendingText.IsEmpty() && afterBlank)) m_strPendingText += ' ';
        return;
    }
    m_strPendingText += c;
}

void CTagLoader::FlushPendingText()
{
    // As AddText, handing the collected text over instead of copying it.
    bool blank = true;
    for (char c : m_strPendingText.view()) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') {
            blank = false;
            break;
        }
    }
    // White space alone waits for the next tag, which decides whether it is kept.
    m_strBlankBetween.Empty();
    if (blank && !m_strPendingText.IsEmpty()) m_strBlankBetween = m_bPreformatted ? m_strPendingText : CString(" ");
    if (!blank) {
        auto chunk = std::make_unique<CTagTextChunk>(FALSE);
        chunk->m_strText = DecodeHtmlEntities(std::move(m_strPendingText));
        Append(std::move(chunk));
        ++m_page.m_nTextChunks;
        m_strPendingText = CString();
        m_strPendingText.str().reserve(128);
    }
    m_strPendingText.Empty();
}

template <class Source> void CTagLoader::LoadHtml(Source& file)
{
    char c;
    while (file.ReadByte(&c, 1)) {
        if (m_cQuote) {
            // A quoted attribute value runs to its closing quote, as in a browser: "<", ">"
            // and line ends in it belong to the value.
            if (c == m_cQuote) m_cQuote = 0;
            if (c != '\r') m_strTagText += c;
            if (m_cQuote) {
                const char stops[2] = {m_cQuote, 0};
                m_strTagText.str() += file.TakeRun(stops);
            }
            continue;
        }
        if (c == '<') {
            if (m_bInTag) continue; // a "<" inside a tag is dropped
            char next;
            if (!file.ReadByte(&next, 1)) break;
            if (next == ' ') {
                // "<" followed by a blank is text
                AppendText('<');
                AppendText(' ');
                continue;
            }
            if (!m_bHoldText) {
                m_bEndTag = 0;
                FlushPendingText();
            }
            if (next == '!') {
                ReadDeclaration(file);
                continue;
            }
            m_bInTag = 1;
            m_bAfterEquals = false;
            m_strTagText.Empty();
            // The byte after "<" is the tag's first character, whatever it is; line ends in
            // it are treated as everywhere else inside a tag.
            if (next == '\n')
                m_strTagText += ' ';
            else if (next != '\r')
                m_strTagText += next;
            continue;
        }
        if (c == '>') {
            if (!m_bInTag) {
                AppendText('>');
                continue;
            }
            EndOfTag();
            // The body of a script or style element is not markup: it is kept as it stands, up
            // to its end tag.
            while (!m_rawEnd.empty() && ReadRawText(file)) {}
            continue;
        }
        if (m_bInTag) {
            if (c == '\r') continue;
            if (c == '\n') {
                TrimTrailingBlanks(m_strTagText);
                m_strTagText += ' ';
            } else {
                m_strTagText += c;
            }
            if ((c == '"' || c == '\'') && m_bAfterEquals) {
                m_cQuote = c;
                m_bAfterEquals = false;
            } else if (c == '=') {
                m_bAfterEquals = true;
            } else if (!IsAsciiSpace(c)) {
                m_bAfterEquals = false;
                // The rest of a name or a bare value: bytes that decide nothing.
                m_strTagText.str() += file.TakeRun("<>\"'= \t\v\f");
            }
            continue;
        }
        AppendText(c);
        // A word: AppendText only appends bytes other than blanks and line ends.
        if (c != ' ' && c != '\r' && c != '\n') m_strPendingText.str() += file.TakeRun("<> ");
    }
    FlushPendingText();
    if (m_cQuote) {
        // The file ended inside a quoted value: a browser shows nothing of the rest, but the
        // bytes are the user's and stay in the page, as an unrecognised tag. Its closing ">"
        // comes from the saver, so the one a saved page ends with is not taken twice.
        auto rec = std::make_unique<CTagUnknown>(FALSE);
        rec->m_strExtra = m_strTagText;
        if (rec->m_strExtra.view().back() == '>') rec->m_strExtra.str().pop_back();
        Append(std::move(rec));
        m_strTagText.Empty();
        m_cQuote = 0;
        m_bInTag = 0;
    }
}

template <class Source> void CTagLoader::ReadDeclaration(Source& file)
{
    m_bEndTag = 0;
    m_strBlankBetween.Empty();
    CString word;
    char c = 0;
    bool ended = false;
    while (file.ReadByte(&c, 1)) {
        if (c == '-' || c == '>') {
            ended = true;
            break;
        }
        word += c;
    }
    if (!ended) return; // the file ended inside the declaration
    CString upper = word;
    upper.MakeUpper();
    if (upper.Find("DOCTYPE ") >= 0) {
        // The doctype decides how a browser lays the page out: it is kept as written, as an
        // unrecognised tag.
        std::string text = "!";
        for (char w : word.view())
            if (w != '\r') text += w;
        if (c != '>') {
            text += c;
            bool closed = false;
            while (file.ReadByte(&c, 1)) {
                if (c == '>') {
                    closed = true;
                    break;
                }
                if (c != '\r') text += c;
            }
            if (!closed) return; // the file ended inside the doctype
        }
        auto doctype = std::make_unique<CTagUnknown>(FALSE);
        doctype->m_strExtra = CString(std::move(text));
        Append(std::move(doctype));
        return;
    }
    if (c == '-') {
        char next;
        if (!file.ReadByte(&next, 1)) return;
        if (next == '-') {
            std::string text;
            while (file.ReadByte(&c, 1)) {
                if (c == '\r') continue;
                text += c;
                if (text.size() >= 3 && text.compare(text.size() - 3, 3, "-->") == 0) {
                    text.resize(text.size() - 3);
                    break;
                }
            }
            auto comment = std::make_unique<CTagComment>(FALSE);
            comment->m_strText = CString(std::move(text));
            Append(std::move(comment));
        }
        // otherwise the word and the byte after the "-" are dropped
    }
}

// Reads the body of a script or style element up to its end tag ("</" and the name in any case,
// then white space, "/" or ">"), which then goes on as a tag. The body becomes one text chunk
// that is saved as it stands; only its line ends are made "\n". FALSE at the end of the file.
template <class Source> bool CTagLoader::ReadRawText(Source& file)
{
    const std::string name = std::move(m_rawEnd);
    m_rawEnd.clear();
    std::string body;
    bool afterCr = false;
    bool found = false;
    char c = 0;
    while (file.ReadByte(&c, 1)) {
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (afterCr) c = '\n';
        const size_t tagLength = name.size() + 2;
        if ((IsAsciiSpace(c) || c == '/' || c == '>') && body.size() >= tagLength &&
            body.compare(body.size() - tagLength, 2, "</") == 0) {
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i)
                same = ToLower1252(body[body.size() - name.size() + i]) == name[i];
            if (same) {
                found = true;
                break;
            }
        }
        body += c;
    }
    CString endTag;
    if (found) {
        endTag = CString(std::string_view(body).substr(body.size() - name.size() - 1));
        body.resize(body.size() - name.size() - 2);
    }
    if (!body.empty()) {
        auto chunk = std::make_unique<CTagTextChunk>(FALSE);
        chunk->m_strText = CString(std::move(body));
        chunk->m_bRaw = 1;
        Append(std::move(chunk));
        ++m_page.m_nTextChunks;
    }
    if (!found) return false;
    // The end tag, as far as it was read: its slash and name, then the byte after them.
    m_bInTag = 1;
    m_bAfterEquals = false;
    m_bEndTag = 0;
    m_strTagText = endTag;
    if (c == '>') {
        EndOfTag();
    } else {
        m_strTagText += IsAsciiSpace(c) ? ' ' : c;
    }
    return true;
}

namespace {

// Tags a browser lays out within a line, where a blank between two of them shows.
bool IsInlineId(int id)
{
    switch (id) {
    case TAG_A:
    case TAG_B:
    case TAG_IMG:
    case TAG_EM:
    case TAG_I:
    case TAG_FONT:
    case TAG_TT:
    case TAG_U: return true;
    default: return id >= TAG_STRONG && id <= TAG_SUP;
    }
}

bool IsInlineName(std::string_view name)
{
    if (!name.empty() && name[0] == '/') name.remove_prefix(1);
    static const char* const names[] = {"span", "label",  "abbr", "acronym", "q",    "s",      "del",   "ins",
                                        "mark", "button", "bdo",  "nobr",    "time", "object", "embed", "iframe"};
    for (const char* n : names) {
        if (name == n) return true;
    }
    return false;
}

std::string_view FirstWord(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && !IsAsciiSpace(text[n]))
        ++n;
    return text.substr(0, n);
}

} // namespace

// A run of white space between two tags is kept (as one blank, or as read inside preformatted
// text) where a browser shows it: between two tags of a line, as in "<b>one</b> <i>two</i>".
// Elsewhere it is dropped, and the saver's own line breaks stand in for it.
void CTagLoader::KeepBlankBefore(int nextId, std::string_view nextWord)
{
    if (m_strBlankBetween.IsEmpty()) return;
    CString blank;
    std::swap(blank, m_strBlankBetween);
    const CTagRecord* last = m_arRecords.empty() ? nullptr : m_arRecords.back().get();
    if (!last) return;
    const int lastId = last->GetTagId();
    const bool lastInline = lastId == TAG_UNKNOWN ? IsInlineName(LowerCopy(FirstWord(last->m_strExtra.view())).view())
                                                  : IsInlineId(lastId) || lastId == TAG_INPUT || lastId == TAG_SELECT ||
                                                        lastId == TAG_TEXTAREA;
    const bool nextInline = nextId == TAG_UNKNOWN ? IsInlineName(nextWord) : IsInlineId(nextId);
    if (!lastInline || !nextInline) return;
    auto chunk = std::make_unique<CTagTextChunk>(FALSE);
    chunk->m_strText = blank;
    chunk->m_bRaw = 1;
    Append(std::move(chunk));
}

void CTagLoader::EndOfTag()
{
    m_bInTag = 0;
    m_bEndTag = 0;
    m_strTagTextLower = LowerCopy(m_strTagText);
    const CString& lower = m_strTagTextLower;
    if (lower.IsEmpty() || IsAsciiSpace(lower[0])) {
        m_strBlankBetween.Empty();
        // Not a tag after all ("<" then a line end): its text is text.
        for (char ch : lower.view())
            AppendText(ch);
        m_strTagText.Empty();
        return;
    }
    const std::string_view text = lower.view();
    size_t nameLen = 0;
    while (nameLen < text.size() && !IsAsciiSpace(text[nameLen]))
        ++nameLen;
    const std::string_view word = text.substr(0, nameLen);

    int id = TAG_UNKNOWN;
    size_t cut = nameLen;
    if (nameLen <= 63) {
        if (word[0] == '!') {
            id = TAG_COMMENT;
        } else if (word[0] == '/') {
            m_bEndTag = 1;
            id = FindTagId(word.data() + 1, word.size() - 1);
        } else {
            id = FindTagId(word.data(), word.size());
        }
    }
    switch (id) {
    case TAG_TFOOT:
    case TAG_THEAD:
    case TAG_COMMENT:
    case TAG_TEXTCHUNK:
    case TAG_BLANK:
        // Names in the table without a record class of their own: kept as the page has them.
        id = TAG_UNKNOWN;
        break;
    default: break;
    }
    KeepBlankBefore(id, word);
    if (id == TAG_UNKNOWN) {
        if (!m_bEndTag && (word == "script" || word == "style")) m_rawEnd.assign(word);
        auto rec = std::make_unique<CTagUnknown>(m_bEndTag);
        rec->m_strExtra = m_strTagText;
        Append(std::move(rec));
        m_strTagText.Empty();
        m_bEndTag = 0;
        return;
    }
    // The name (with the slash of an end tag) is cut from the tag text and from its lower-case
    // copy alike.
    m_strTagText.str().erase(0, cut);
    m_strTagTextLower.str().erase(0, cut);
    BuildRecord(id);
    m_bEndTag = 0;
}

// Where one attribute stands in the tag text: its name, its value (without quotes) and the
// end of the whole attribute.
struct CTagLoader::AttributeSpan
{
    size_t nameStart = 0;
    size_t valueStart = 0;
    size_t valueEnd = 0;
    size_t end = 0;
};

// Walks the attributes of the tag text as a browser reads them: a name runs to white space, "/"
// or "="; a value is quoted with double or single quotes, or runs to white space. A name is
// only ever found where an attribute starts, never inside another attribute's value or name.
bool CTagLoader::FindAttribute(const char* name, AttributeSpan& span) const
{
    const std::string_view text = m_strTagTextLower.view();
    const std::string_view wanted(name);
    const size_t n = text.size();
    size_t i = 0;
    for (;;) {
        while (i < n && (IsAsciiSpace(text[i]) || text[i] == '/'))
            ++i;
        if (i >= n) return false;
        const size_t nameStart = i;
        if (text[i] == '=') ++i; // an "=" where a name starts belongs to the name
        while (i < n && !IsAsciiSpace(text[i]) && text[i] != '/' && text[i] != '=')
            ++i;
        const size_t nameEnd = i;
        size_t j = i;
        while (j < n && IsAsciiSpace(text[j]))
            ++j;
        size_t valueStart = nameEnd, valueEnd = nameEnd, end = nameEnd;
        if (j < n && text[j] == '=') {
            ++j;
            while (j < n && IsAsciiSpace(text[j]))
                ++j;
            if (j < n && (text[j] == '"' || text[j] == '\'')) {
                const size_t close = text.find(text[j], j + 1);
                valueStart = j + 1;
                valueEnd = close == std::string_view::npos ? n : close;
                end = close == std::string_view::npos ? n : close + 1;
            } else {
                valueStart = j;
                while (j < n && !IsAsciiSpace(text[j]))
                    ++j;
                valueEnd = end = j;
            }
        }
        if (text.substr(nameStart, nameEnd - nameStart) == wanted) {
            span = {nameStart, valueStart, valueEnd, end};
            return true;
        }
        i = end;
    }
}

CString CTagLoader::TakeAttribute(const char* name)
{
    AttributeSpan span;
    if (!FindAttribute(name, span)) return CString();
    // An attribute with an empty value ("value=\"\"", a bare "border") says something a record
    // field left empty does not: it stays in the tag text, written back as it was.
    if (span.valueStart == span.valueEnd) return CString();
    CString value(std::string_view(m_strTagText.view()).substr(span.valueStart, span.valueEnd - span.valueStart));
    EraseAttribute(span);
    return DecodeHtmlEntities(std::move(value));
}

CString CTagLoader::TakeWrittenAttribute(const char* name)
{
    AttributeSpan span;
    if (!FindAttribute(name, span)) return CString();
    CString value(std::string_view(m_strTagText.view()).substr(span.valueStart, span.valueEnd - span.valueStart));
    EraseAttribute(span);
    return DecodeHtmlEntities(std::move(value));
}

void CTagLoader::EraseAttribute(const AttributeSpan& span)
{
    // The attribute and the white space before it leave the tag text, and the lower-case copy
    // is cut the same way, so that it stays the lower case of the tag text.
    size_t from = span.nameStart;
    if (from > 0 && IsAsciiSpace(m_strTagTextLower[static_cast<int>(from - 1)])) --from;
    m_strTagTextLower.str().erase(from, span.end - from);
    m_strTagTextLower.str().insert(0, 1, ' ');
    m_strTagText.str().erase(from, span.end - from);
    m_strTagText.str().insert(0, 1, ' ');
}

int CTagLoader::TakeIntAttribute(const char* name)
{
    CString text;
    return TakeIntAttribute(name, text);
}

int CTagLoader::TakeIntAttribute(const char* name, CString& valueText)
{
    const CString value = TakeAttribute(name);
    if (value.IsEmpty()) return -1;
    valueText = value;
    return std::atoi(value);
}

BOOL CTagLoader::HasAttribute(const char* name) const
{
    AttributeSpan span;
    return FindAttribute(name, span) ? TRUE : FALSE;
}

BOOL CTagLoader::TakeFlagAttribute(const char* name)
{
    AttributeSpan span;
    if (!FindAttribute(name, span)) return FALSE;
    EraseAttribute(span);
    return TRUE;
}

// Moves every record after the owner's slot into the owner's list. Text chunks are deleted from
// a select (a browser shows none there) and kept in an applet, where they are what a browser
// without the applet shows. Records gathered before stay (a stray second end tag adds to them
// instead of losing them).
void CTagLoader::GatherInto(CTagRecord* owner, CTagRecordList& list, size_t ownerIndex)
{
    const bool keepText = owner && owner->GetTagId() == TAG_APPLET;
    for (size_t i = ownerIndex + 1; i < m_arRecords.size(); ++i) {
        std::unique_ptr<CTagRecord>& rec = m_arRecords[i];
        if (rec && rec->GetTagId() == TAG_TEXTCHUNK && !keepText) continue;
        list.push_back(std::move(rec));
    }
    m_arRecords.resize(ownerIndex + 1);
    if (m_pLoadIndex) m_pLoadIndex->Truncated(static_cast<int>(ownerIndex) + 1);
}

void CTagLoader::AddTagRecord(int nTagId)
{
    m_strTagTextLower = LowerCopy(m_strTagText);
    BuildRecord(nTagId);
}
