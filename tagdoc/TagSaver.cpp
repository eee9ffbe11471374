// The saver: writes the record list back as HTML in a normal form. Tag names come from the
// tag-id table, attributes follow a fixed order per tag, and the saver lays out line breaks and
// the indentation of tables itself.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/html/HtmlEntities.h"
#include "platform/html/HtmlFormatter.h"
#include "tagdoc/TagDocStrings.h"
#include "tagdoc/TagSaver.h"

namespace {

// Start records that begin a new line (unless inside preformatted text).
bool StartsLine(int id)
{
    switch (id) {
    case 2:
    case 3:
    case 5:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 22:
    case 23:
    case 25:
    case 26:
    case 27:
    case 29:
    case 30:
    case 31:
    case 37:
    case 40:
    case 41:
    case 42:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 52:
    case 54:
    case 69:
    case 70: return true;
    default: return false;
    }
}

// The length of the UTF-8 character that starts at `at` (2 to 4 bytes), or 0 when none does.
size_t Utf8Length(std::string_view t, size_t at)
{
    const auto lead = static_cast<unsigned char>(t[at]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > t.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(t[at + i]);
        if (c < 0x80 || c > 0xBF) return 0;
    }
    return length;
}

// The saver's message, with the system's reason on a second line when there is one: "Could
// not open HTML file" alone would blame the opening when the disk is full.
CString CannotWriteText(int osError)
{
    CString text = LoadResString(IDS_COULD_NOT_OPEN_HTML);
    if (osError) text += CString("\n") + std::strerror(osError);
    return text;
}

// The text entity-encoded, except the bytes of UTF-8 characters: a page written in UTF-8 holds
// the bytes of (c), (R) and (TM) inside its characters ("\xC3\xA9" is an e with an acute
// accent), and encoding them would break the character. Left as they are, they read as before
// in either encoding.
CString Encoded(const CString& text)
{
    const std::string_view t = text.view();
    size_t i = 0;
    while (i < t.size() && static_cast<unsigned char>(t[i]) < 0xC2)
        ++i;
    if (i == t.size()) return EncodeHtmlEntities(text);
    std::string out;
    size_t segment = 0;
    while (i < t.size()) {
        const size_t length = Utf8Length(t, i);
        if (length == 0) {
            ++i;
            continue;
        }
        out += EncodeHtmlEntities(CString(t.substr(segment, i - segment))).view();
        out.append(t.substr(i, length));
        i += length;
        segment = i;
    }
    out += EncodeHtmlEntities(CString(t.substr(segment))).view();
    return CString(std::move(out));
}

// Appends the value entity-encoded; most values need no encoding and are appended as they are.
void AppendEncoded(CString& line, const CString& value)
{
    if (value.view().find_first_of(std::string_view("\"<>&\xA9\xAE\x99", 7)) == std::string_view::npos) {
        line += value;
    } else {
        line += Encoded(value);
    }
}

void Quoted(CString& line, const char* name, const CString& value)
{
    line += ' ';
    line += name;
    line += "=\"";
    AppendEncoded(line, value);
    line += '"';
}

void QuotedIfSet(CString& line, const char* name, const CString& value)
{
    if (!value.IsEmpty()) Quoted(line, name, value);
}

void NumberIfSet(CString& line, const char* name, int value)
{
    if (value != -1) line.AppendFormat(" %s=%d", name, value);
}

void QuotedNumberIfSet(CString& line, const char* name, int value)
{
    if (value != -1) line.AppendFormat(" %s=\"%d\"", name, value);
}

void Flag(CString& line, const char* name, BOOL value)
{
    if (value) {
        line += ' ';
        line += name;
    }
}

const char* ListKindName(int kind)
{
    return kind >= 0 && kind < LIST_KIND_COUNT ? g_listKinds[kind] : g_listKinds[0];
}

// Writes the walk's output. Text chunks are held back until the next line is known: the loader
// turns a line break into a blank at the end of the text before it (inside preformatted text,
// into the line break and indentation themselves), so that part is left to the line break, and
// runs of blanks that the loader would collapse are written as "&#160;". Loading the saved page
// then gives the texts that were saved.
class CPageOutput
{
public:
    explicit CPageOutput(const std::function<void(std::string_view)>& sink) : m_sink(sink) {}

    void Text(const CString& text, bool preformatted)
    {
        if (!m_havePending) {
            m_pendingPre = preformatted;
            m_havePending = true;
        }
        m_pending += text.view();
    }

    void Line(const CString& line)
    {
        std::string_view lead;
        if (!line.IsEmpty() && line[0] == '\n') {
            size_t n = 1;
            while (n < line.view().size() && line.view()[n] == ' ')
                ++n;
            lead = line.view().substr(0, n);
        }
        FlushText(lead);
        Put(line.view());
    }

    void Content(const CString& text)
    {
        FlushText({});
        Put(text.view());
    }

    // The body of a script or style element: as it stands, with no line break laid out.
    void Raw(const CString& text) { Content(text); }

    void Finish()
    {
        FlushText({});
        WriteOut();
    }

private:
    void FlushText(std::string_view lead)
    {
        if (!m_havePending) return;
        std::string t;
        t.swap(m_pending);
        m_havePending = false;
        if (!lead.empty()) {
            if (!m_pendingPre) {
                if (!t.empty() && t.back() == ' ') t.pop_back();
            } else if (t.size() >= lead.size() && t.compare(t.size() - lead.size(), lead.size(), lead) == 0) {
                t.resize(t.size() - lead.size());
            }
        }
        if (t.empty()) return;
        bool whiteOnly = true;
        for (char c : t) {
            if (!IsAsciiSpace(c)) {
                whiteOnly = false;
                break;
            }
        }
        CString raw;
        size_t segment = 0;
        char prev = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (c == ' ' && (whiteOnly || (!m_pendingPre && prev == ' '))) {
                raw += Encoded(CString(std::string_view(t).substr(segment, i - segment)));
                raw += "&#160;";
                segment = i + 1;
                prev = ';';
                continue;
            }
            prev = c;
        }
        raw += Encoded(CString(std::string_view(t).substr(segment)));
        Put(raw.view());
    }

    // The output goes to the file in large pieces; a piece that large on its own (a page's menu
    // written once for many pages) goes as it is rather than through the buffer.
    void Put(std::string_view text)
    {
        if (text.size() >= kPiece) {
            WriteOut();
            m_sink(text);
            return;
        }
        m_out += text;
        if (m_out.size() >= kPiece) WriteOut();
    }

    void WriteOut()
    {
        if (!m_out.empty()) m_sink(m_out);
        m_out.clear();
    }

    static constexpr size_t kPiece = 65536;

    const std::function<void(std::string_view)>& m_sink;
    std::string m_pending;
    std::string m_out;
    bool m_havePending = false;
    bool m_pendingPre = false;
};

// The nesting of tables, rows and cells, which sets the indentation of the lines. Per open
// table, whether a row and a cell are open: a page may leave out the end tags of cells and rows,
// and the next cell or row then closes them, as in a browser.
class CTableNesting
{
public:
    int Depth() const { return m_depth; }

    // A start tag that begins a line: a row or cell closes the open cell (and row), and a table,
    // row or cell goes one level deeper.
    void Start(int id)
    {
        if (id == TAG_TR) {
            CloseCell();
            CloseRow();
            m_tables.back().row = true;
            ++m_depth;
        } else if (id == TAG_TD) {
            CloseCell();
            m_tables.back().cell = true;
            ++m_depth;
        } else if (id == TAG_TH) {
            CloseCell();
        } else if (id == TAG_TABLE) {
            m_tables.emplace_back();
            ++m_depth;
        }
    }

    // The end of a row or table closes what it holds; `write` gets the depth its end tag is
    // written at, before the level is left.
    template <typename WriteAt> void EndRowOrTable(int id, WriteAt write)
    {
        CloseCell();
        if (id == TAG_TABLE) CloseRow();
        write(m_depth);
        if (m_depth > 0) --m_depth;
        if (id == TAG_TR)
            m_tables.back().row = false;
        else if (m_tables.size() > 1)
            m_tables.pop_back();
    }

    void EndCell()
    {
        m_tables.back().cell = false;
        if (m_depth > 0) --m_depth;
    }

private:
    struct Table
    {
        bool row = false;
        bool cell = false;
    };

    void CloseCell()
    {
        if (!m_tables.back().cell) return;
        m_tables.back().cell = false;
        if (m_depth > 0) --m_depth;
    }

    void CloseRow()
    {
        if (!m_tables.back().row) return;
        m_tables.back().row = false;
        if (m_depth > 0) --m_depth;
    }

    int m_depth = 0;
    std::vector<Table> m_tables = std::vector<Table>(1); // the first stands for rows and cells outside any table
};

// The line break and indentation a tag is written after: start tags that begin a line, the end
// tags of the page and its body, and the ends of rows and tables, which also keep the nesting.
void LayOutLead(CTableNesting& nesting, const CTagRecord& rec, bool preformatted, std::string& lead)
{
    const int id = rec.GetTagId();
    bool lineBreak = false;
    if (!rec.m_bEnd) {
        if (StartsLine(id)) {
            if (!preformatted) lineBreak = true;
            nesting.Start(id);
        }
    } else if (id == TAG_HTML || id == TAG_BODY) {
        lineBreak = true;
    } else if (id == TAG_TR || id == TAG_TABLE) {
        nesting.EndRowOrTable(id, [&lead](int depth) {
            lead.push_back('\n');
            if (depth > 1) lead.append(4, ' ');
        });
        lineBreak = true;
    } else if (id == TAG_TD) {
        nesting.EndCell();
    }
    if (lineBreak) {
        if (lead.empty()) lead.push_back('\n');
        if (!preformatted && nesting.Depth() > 1)
            lead.append(static_cast<size_t>(std::min(nesting.Depth() - 1, CTagSaver::kMaxIndentDepth)) * 4, ' ');
    }
}

// A list of records being written: the document's own, or what a select, applet or textarea
// holds, followed by the owner's end tag.
struct RecordListFrame
{
    const CTagRecordList* list;
    size_t next;
    int ownerId;
    std::unique_ptr<CTagRecord> end;
};

} // namespace

// The state of one Write: the output, the nesting of tables and the lists still being written.
struct CTagSaver::Walk
{
    explicit Walk(const std::function<void(std::string_view)>& sink) : out(sink) {}

    CPageOutput out;
    CTableNesting nesting;
    std::vector<RecordListFrame> stack;
    CString line; // reused for every tag
};

namespace {

// The attributes each kind of record models, in the fixed order the saver writes them.
using AttributeWriter = void (*)(const CTagRecord&, CString&);

void AnchorAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagA&>(record);
    // An anchor read without an address (a place to jump to) stays without one, and so does a named
    // one made without: an empty address would make it a link to the page itself.
    if (!r.m_bWithoutHref && (!r.m_strHref.IsEmpty() || r.m_bHasHref || r.m_strName.IsEmpty()))
        Quoted(line, "href", r.m_strHref);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "rel", r.m_strRel);
    QuotedIfSet(line, "rev", r.m_strRev);
    QuotedIfSet(line, "title", r.m_strTitle);
}

void HtmlAttributes(const CTagRecord& record, CString& line)
{
    QuotedIfSet(line, "version", static_cast<const CTagHtml&>(record).m_strVersion);
}

void BodyAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagBody&>(record);
    QuotedIfSet(line, "background", r.m_strBackground);
    // Colours are written as given; encoding only changes a value that holds a quote or an
    // angle bracket, which would otherwise break the tag.
    QuotedIfSet(line, "bgcolor", r.m_strBgColor);
    QuotedIfSet(line, "text", r.m_strText);
    QuotedIfSet(line, "link", r.m_strLink);
    QuotedIfSet(line, "vlink", r.m_strVLink);
    QuotedIfSet(line, "alink", r.m_strALink);
}

void ImageAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagImg&>(record);
    QuotedIfSet(line, "src", r.m_strSrc);
    Quoted(line, "alt", r.m_strAlt);
    QuotedIfSet(line, "align", r.m_strAlign);
    NumberIfSet(line, "width", r.m_nWidth);
    NumberIfSet(line, "height", r.m_nHeight);
    NumberIfSet(line, "border", r.m_nBorder);
    NumberIfSet(line, "hspace", r.m_nHSpace);
    NumberIfSet(line, "vspace", r.m_nVSpace);
    QuotedIfSet(line, "usemap", r.m_strUseMap);
    Flag(line, "ismap", r.m_bIsMap);
}

void PreAttributes(const CTagRecord& record, CString& line)
{
    NumberIfSet(line, "width", static_cast<const CTagPre&>(record).m_nWidth);
}

void RuleAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagHr&>(record);
    QuotedIfSet(line, "align", r.m_strAlign);
    Flag(line, "noshade", r.m_bNoShade);
    if (r.m_nSize > 0) line.AppendFormat(" size=%d", r.m_nSize);
    if (r.m_nWidth != -1) {
        if (r.m_bWidthPercent)
            line.AppendFormat(" %s=\"%d%%\"", "width", r.m_nWidth);
        else
            line.AppendFormat(" %s=%d", "width", r.m_nWidth);
    }
}

void FormAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagForm&>(record);
    QuotedIfSet(line, "action", r.m_strAction);
    if (r.m_nMethod == 0)
        line += " method=\"get\"";
    else if (r.m_nMethod == 1)
        line += " method=\"post\"";
    QuotedIfSet(line, "enctype", r.m_strEncType);
}

void InputAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagInput&>(record);
    // Unquoted values are encoded so that a quote or angle bracket in them cannot end the
    // tag; a value without such characters is written exactly as given.
    const CString type =
        r.m_nType >= 0 && r.m_nType < INPUT_TYPE_COUNT ? CString(g_inputTypes[r.m_nType]) : Encoded(r.m_strType);
    if (!type.IsEmpty()) line += " type=" + type;
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "value", r.m_strValue);
    if (r.m_nMaxLength > 0)
        line.AppendFormat(" %s=%d", "maxlength", r.m_nMaxLength);
    else if (!r.m_strMaxLength.IsEmpty())
        line += " maxlength=" + Encoded(r.m_strMaxLength);
    if (r.m_nSize > 0)
        line.AppendFormat(" size=%d", r.m_nSize);
    else if (!r.m_strSize.IsEmpty())
        line += " " + Encoded("size=" + r.m_strSize);
    Flag(line, "checked", r.m_bChecked);
}

void BreakAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagBr&>(record);
    if (!r.m_strClear.IsEmpty()) line += " clear=" + Encoded(r.m_strClear);
}

void BulletListAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagUl&>(record);
    if (r.m_nKind != LIST_KIND_NONE) line += " type=" + Encoded(ListKindName(r.m_nKind));
    Flag(line, "compact", r.m_bCompact);
}

void NumberedListAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagOl&>(record);
    if (r.m_nKind != LIST_KIND_NONE) line += " TYPE=" + Encoded(ListKindName(r.m_nKind));
    Flag(line, "compact", r.m_bCompact);
}

// Definition lists, directories and menus.
template <class T> void CompactAttributes(const CTagRecord& record, CString& line)
{
    Flag(line, "compact", static_cast<const T&>(record).m_bCompact);
}

void ItemAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagLi&>(record);
    if (r.m_nKind != LIST_KIND_NONE) line += " type=" + Encoded(ListKindName(r.m_nKind));
    NumberIfSet(line, "value", r.m_nValue);
}

void TextAreaAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagTextarea&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    CString rows, cols;
    if (!r.m_strRows.IsEmpty())
        rows = "rows=" + Encoded(r.m_strRows);
    else if (r.m_nRows != -1)
        rows.Format("rows=%d", r.m_nRows);
    if (!r.m_strCols.IsEmpty())
        cols = "cols=" + Encoded(r.m_strCols);
    else if (r.m_nCols != -1)
        cols.Format("cols=%d", r.m_nCols);
    // One blank always follows the name; a second one only leads a cols part that follows a
    // rows part, so that an area without either is not written with a run of blanks.
    line += ' ';
    line += rows;
    if (!rows.IsEmpty() && !cols.IsEmpty()) line += ' ';
    line += cols;
}

// Rows and cells.
void CellAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagTd&>(record);
    QuotedIfSet(line, "align", r.m_strAlign);
    QuotedIfSet(line, "valign", r.m_strVAlign);
    if (record.GetTagId() == TAG_TR) return;
    NumberIfSet(line, "rowspan", r.m_nRowSpan);
    NumberIfSet(line, "colspan", r.m_nColSpan);
    Flag(line, "nowrap", r.m_bNoWrap);
    if (r.m_nWidth > 0) line.AppendFormat(" %s=%d%s", "width", r.m_nWidth, r.m_bWidthPercent ? "%" : "");
    if (r.m_nHeight > 0) line.AppendFormat(" %s=%d%s", "height", r.m_nHeight, r.m_bHeightPercent ? "%" : "");
}

void CommentText(const CTagRecord& record, CString& line)
{
    line += "--";
    line += static_cast<const CTagComment&>(record).m_strText;
    line += "--";
}

void MetaAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagMeta&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "http-equiv", r.m_strEquiv);
    QuotedIfSet(line, "content", r.m_strContent);
}

void FontAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagFont&>(record);
    QuotedIfSet(line, "size", r.m_strSize);
    QuotedIfSet(line, "color", r.m_strColor);
}

void SelectAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagSelect&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    if (r.m_nSize != 0) line.AppendFormat(" size=%d", r.m_nSize);
    Flag(line, "multiple", r.m_bMultiple);
}

void OptionAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagOption&>(record);
    if (r.m_bHasValue) Quoted(line, "value", r.m_strValue);
    Flag(line, "selected", r.m_bSelected);
}

// A map's tag holds its areas: each is written inside it, after the map's own attributes.
void MapAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagMap&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    for (const auto& area : r.m_arAreas) {
        if (!area) continue;
        line += ">\n<area";
        if (area->m_nShape >= 0 && area->m_nShape < AREA_SHAPE_COUNT)
            Quoted(line, "shape", g_areaShapes[area->m_nShape]);
        QuotedIfSet(line, "coords", area->m_strCoords);
        if (!area->m_strHref.IsEmpty())
            Quoted(line, "href", area->m_strHref);
        else
            line += " nohref";
        QuotedIfSet(line, "alt", area->m_strAlt);
        if (!area->m_strExtra.IsEmpty()) {
            line += ' ';
            line += area->m_strExtra;
        }
    }
}

void IsindexAttributes(const CTagRecord& record, CString& line)
{
    QuotedIfSet(line, "prompt", static_cast<const CTagIsindex&>(record).m_strPrompt);
}

void LinkAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagLink&>(record);
    QuotedIfSet(line, "rel", r.m_strRel);
    Quoted(line, "href", r.m_strHref);
    QuotedIfSet(line, "title", r.m_strTitle);
}

void BaseAttributes(const CTagRecord& record, CString& line)
{
    Quoted(line, "href", static_cast<const CTagBase&>(record).m_strHref);
}

void TableAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagTable&>(record);
    QuotedIfSet(line, "align", r.m_strAlign);
    if (r.m_nWidth > 0) line.AppendFormat(" %s=%d%s", "width", r.m_nWidth, r.m_bWidthPercent ? "%" : "");
    NumberIfSet(line, "border", r.m_nBorder);
    if (r.m_nCellSpacing != -1) line.AppendFormat(" cellspacing=%d", r.m_nCellSpacing);
    if (r.m_nCellPadding != -1) line.AppendFormat(" cellpadding=%d", r.m_nCellPadding);
}

void AppletAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagApplet&>(record);
    QuotedIfSet(line, "code", r.m_strCode);
    QuotedIfSet(line, "codebase", r.m_strCodeBase);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "alt", r.m_strAlt);
    QuotedIfSet(line, "align", r.m_strAlign);
    QuotedNumberIfSet(line, "height", r.m_nHeight);
    QuotedNumberIfSet(line, "width", r.m_nWidth);
    QuotedNumberIfSet(line, "hspace", r.m_nHSpace);
    QuotedNumberIfSet(line, "vspace", r.m_nVSpace);
}

void ParamAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagParam&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "value", r.m_strValue);
}

// Every other tag the table knows: its alignment, when it has one.
void AlignAttribute(const CTagRecord& record, CString& line)
{
    QuotedIfSet(line, "align", record.m_strAlign);
}

// The writer of a record kind; null for an id the saver does not know.
AttributeWriter AttributeWriterOf(int id)
{
    static const std::array<AttributeWriter, TAG_COUNT> kWriters = [] {
        std::array<AttributeWriter, TAG_COUNT> w{};
        for (int aligned : {TAG_B, TAG_HEAD, TAG_TITLE, TAG_P, TAG_EM, TAG_I, TAG_DT, TAG_TBODY, TAG_AREA, TAG_DD,
                            TAG_BLOCKQUOTE, TAG_ADDRESS, TAG_DIV, TAG_CENTER, TAG_TEXTFLOW, TAG_CAPTION})
            w[static_cast<size_t>(aligned)] = &AlignAttribute;
        for (int heading = TAG_H1; heading <= TAG_H6; ++heading)
            w[static_cast<size_t>(heading)] = &AlignAttribute;
        for (int phrase = TAG_STRONG; phrase <= TAG_SUP; ++phrase)
            w[static_cast<size_t>(phrase)] = &AlignAttribute;
        w[TAG_A] = &AnchorAttributes;
        w[TAG_HTML] = &HtmlAttributes;
        w[TAG_BODY] = &BodyAttributes;
        w[TAG_IMG] = &ImageAttributes;
        w[TAG_PRE] = &PreAttributes;
        w[TAG_HR] = &RuleAttributes;
        w[TAG_FORM] = &FormAttributes;
        w[TAG_INPUT] = &InputAttributes;
        w[TAG_BR] = &BreakAttributes;
        w[TAG_UL] = &BulletListAttributes;
        w[TAG_OL] = &NumberedListAttributes;
        w[TAG_DL] = &CompactAttributes<CTagDl>;
        w[TAG_DIR] = &CompactAttributes<CTagDir>;
        w[TAG_MENU] = &CompactAttributes<CTagMenu>;
        w[TAG_LI] = &ItemAttributes;
        w[TAG_TEXTAREA] = &TextAreaAttributes;
        w[TAG_TR] = &CellAttributes;
        w[TAG_TH] = &CellAttributes;
        w[TAG_TD] = &CellAttributes;
        w[TAG_COMMENT] = &CommentText;
        w[TAG_META] = &MetaAttributes;
        w[TAG_FONT] = &FontAttributes;
        w[TAG_SELECT] = &SelectAttributes;
        w[TAG_OPTION] = &OptionAttributes;
        w[TAG_MAP] = &MapAttributes;
        w[TAG_ISINDEX] = &IsindexAttributes;
        w[TAG_LINK] = &LinkAttributes;
        w[TAG_BASE] = &BaseAttributes;
        w[TAG_TABLE] = &TableAttributes;
        w[TAG_APPLET] = &AppletAttributes;
        w[TAG_PARAM] = &ParamAttributes;
        return w;
    }();
    return id >= 0 && id < TAG_COUNT ? kWriters[static_cast<size_t>(id)] : nullptr;
}

} // namespace

void CTagSaver::AppendAttributes(const CTagRecord& record, CString& line)
{
    const int id = record.GetTagId();
    if (id == TAG_PRE) m_bPreformatted = 1;
    if (const AttributeWriter write = AttributeWriterOf(id))
        write(record, line);
    else
        m_page.Report(TagDocCode::UnknownTag, LoadResString(IDS_TAGDOC_SAVE_UNKNOWN_TAG));
}

CTagSaver::CTagSaver(CTagPageRecords& page) : m_page(page), m_arRecords(page.m_arRecords) {}

BOOL CTagSaver::SaveAs(const char* path)
{
    if (m_arRecords.empty()) {
        CString message;
        message.Format(LoadResString(IDS_TAGDOC_SAVE_EMPTY), path ? path : "");
        m_page.Report(TagDocCode::EmptyPage, message);
        return FALSE;
    }
    // The page is written to a temporary file beside it and replaces it only when complete.
    CHtmlFormatter file;
    CFileException problem;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeText, &problem)) {
        m_page.Report(TagDocCode::CannotOpen, CannotWriteText(problem.m_lOsError));
        return FALSE;
    }
    try {
        Write([&file](std::string_view text) { file.Write(text.data(), static_cast<UINT>(text.size())); });
        file.Close();
    } catch (const CFileException& failure) {
        file.Abort();
        m_page.Report(TagDocCode::CannotOpen, CannotWriteText(failure.m_lOsError));
        return FALSE;
    }
    return TRUE;
}

BOOL CTagSaver::SaveToBytes(std::string& bytes)
{
    bytes.clear();
    if (m_arRecords.empty()) {
        CString message;
        message.Format(LoadResString(IDS_TAGDOC_SAVE_EMPTY), m_page.GetPath().c_str());
        m_page.Report(TagDocCode::EmptyPage, message);
        return FALSE;
    }
    return Write([&bytes](std::string_view text) { bytes += ToCrLf(text); });
}

BOOL CTagSaver::SaveToText(std::string& text)
{
    if (m_arRecords.empty()) return TRUE;
    return Write([&text](std::string_view part) { text += part; });
}

// Writes one record: a text chunk as text, a tag on the line laid out for it, then what the tag
// holds.
void CTagSaver::WriteRecord(Walk& walk, const CTagRecord& rec)
{
    const int id = rec.GetTagId();
    if (id == TAG_TEXTCHUNK) {
        const auto& chunk = static_cast<const CTagTextChunk&>(rec);
        if (chunk.m_strText.IsEmpty()) return;
        if (chunk.m_bRaw)
            walk.out.Raw(chunk.m_strText);
        else
            walk.out.Text(chunk.m_strText, m_bPreformatted != 0);
        return;
    }
    std::string& lead = walk.line.str(); // the line break and indentation before the tag
    lead.clear();
    LayOutLead(walk.nesting, rec, m_bPreformatted != 0, lead);
    AppendTag(rec, walk.line);
    walk.out.Line(walk.line);
    if (!rec.m_bEnd) WriteContents(walk, rec);
}

// The tag itself: its name, its attributes and what the page had beyond them.
void CTagSaver::AppendTag(const CTagRecord& rec, CString& line)
{
    const int id = rec.GetTagId();
    line += '<';
    if (id == TAG_UNKNOWN) {
        line += rec.m_strExtra;
    } else {
        if (rec.m_bEnd) line += '/';
        line += TagNameOf(id);
    }
    if (!rec.m_bEnd && id != TAG_UNKNOWN) {
        AppendAttributes(rec, line);
        if (!rec.m_strExtra.IsEmpty()) {
            line += ' ';
            line += rec.m_strExtra;
        }
    } else if (rec.m_bEnd && id == TAG_PRE) {
        m_bPreformatted = 0;
    }
    line += '>';
}

// What a start tag holds: a title's or option's text, a textarea's content, and the lists of a
// select or applet, which are written next and followed by the end tag.
void CTagSaver::WriteContents(Walk& walk, const CTagRecord& rec)
{
    switch (rec.GetTagId()) {
    case TAG_TITLE: walk.out.Content(static_cast<const CTagTitle&>(rec).m_strTitle); break;
    case TAG_OPTION: walk.out.Content(static_cast<const CTagOption&>(rec).m_strText); break;
    case TAG_TEXTAREA:
        walk.out.Content(static_cast<const CTagTextarea&>(rec).m_strContent);
        walk.stack.push_back({nullptr, 0, TAG_TEXTAREA, std::make_unique<CTagTextarea>(TRUE)});
        break;
    case TAG_SELECT:
        walk.stack.push_back(
            {&static_cast<const CTagSelect&>(rec).m_arOptions, 0, TAG_SELECT, std::make_unique<CTagSelect>(TRUE)});
        break;
    case TAG_APPLET:
        walk.stack.push_back(
            {&static_cast<const CTagApplet&>(rec).m_arParams, 0, TAG_APPLET, std::make_unique<CTagApplet>(TRUE)});
        break;
    default: break;
    }
}

// A record of a select's or applet's list: options and parameters are written as copies of
// what they model.
void CTagSaver::WriteHeldRecord(Walk& walk, int ownerId, const CTagRecord& rec)
{
    if (ownerId == TAG_SELECT && rec.GetTagId() == TAG_OPTION) {
        // Options are written as copies of their value, label and flags.
        const auto& source = static_cast<const CTagOption&>(rec);
        CTagOption copy(source.m_bEnd);
        copy.m_strValue = source.m_strValue;
        copy.m_strText = source.m_strText;
        copy.m_bSelected = source.m_bSelected;
        copy.m_bHasValue = source.m_bHasValue;
        WriteRecord(walk, copy);
    } else if (ownerId == TAG_APPLET && rec.GetTagId() == TAG_PARAM && !rec.m_bEnd) {
        const auto& source = static_cast<const CTagParam&>(rec);
        CTagParam copy(FALSE);
        copy.m_strName = source.m_strName;
        copy.m_strValue = source.m_strValue;
        WriteRecord(walk, copy);
    } else {
        WriteRecord(walk, rec);
    }
}

BOOL CTagSaver::Write(const std::function<void(std::string_view)>& sink)
{
    // The layout of the output follows the records alone, not what an earlier save left in
    // the flag.
    m_bPreformatted = 0;
    Walk walk(sink);
    // Select, applet and textarea records are followed by what they hold and their end
    // tags; these are written from the records' own lists and never enter the document,
    // so saving twice writes the same page twice.
    walk.stack.push_back({&m_arRecords, 0, -1, nullptr});
    while (!walk.stack.empty()) {
        RecordListFrame& frame = walk.stack.back();
        if (!frame.list || frame.next >= frame.list->size()) {
            std::unique_ptr<CTagRecord> end = std::move(frame.end);
            walk.stack.pop_back();
            if (end) WriteRecord(walk, *end);
            continue;
        }
        const CTagRecord* rec = (*frame.list)[frame.next++].get();
        if (!rec) continue;
        // Writing may add a list to the stack, which moves the frame: its owner is read first.
        const int ownerId = frame.ownerId;
        WriteHeldRecord(walk, ownerId, *rec);
    }
    walk.out.Finish();
    return TRUE;
}
