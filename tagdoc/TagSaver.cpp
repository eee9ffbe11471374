// The saver: writes the record list back as HTML in a normal form. Tag names come from the
// tag-id table, attributes follow a fixed order per tag (TagSaverAttributes.cpp), and the saver
// lays out line breaks and the indentation of tables itself.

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

} // namespace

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

namespace {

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
