#include "platform/htmlparse/HtmlParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/File.h"
#include "platform/htmlparse/Attributes.h"
#include "platform/htmlparse/Entities.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool StartsWithNoCase(std::string_view text, size_t pos, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (pos + n > text.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != prefix[i]) return false;
    return true;
}

// Position of "</name" (any case) from `pos`, or npos.
size_t FindEndTag(std::string_view text, size_t pos, const char* name)
{
    std::string pattern = std::string("</") + name;
    for (size_t i = text.find('<', pos); i != std::string_view::npos; i = text.find('<', i + 1)) {
        if (!StartsWithNoCase(text, i, pattern.c_str())) continue;
        size_t after = i + pattern.size();
        if (after >= text.size() || IsBlank(text[after]) || text[after] == '>' || text[after] == '/') return i;
    }
    return std::string_view::npos;
}

std::string Trimmed(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a]))
        ++a;
    while (b > a && IsBlank(s[b - 1]))
        --b;
    return std::string(s.substr(a, b - a));
}

std::string Collapsed(std::string_view s)
{
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The texts of a chain of nodes and their descendants, in document order.
void CollectText(const ParseNode* first, std::string& out)
{
    std::vector<const ParseNode*> pending;
    if (first) pending.push_back(first);
    while (!pending.empty()) {
        const ParseNode* node = pending.back();
        pending.pop_back();
        if (node->next) pending.push_back(node->next);
        if (node->firstChild) pending.push_back(node->firstChild);
        if (node->code == HC_TEXT && node->record) {
            const char* text = static_cast<const TextRecord*>(node->record)->text;
            if (text) out += text;
        }
    }
}

} // namespace

bool IsBlockName(const std::string& name)
{
    static const char* const kNames[] = {"div",    "dl",       "dt",       "dd",       "html",    "script",
                                         "style",  "link",     "base",     "noscript", "object",  "embed",
                                         "iframe", "ins",      "del",      "thead",    "tbody",   "tfoot",
                                         "col",    "colgroup", "fieldset", "legend",   "optgroup"};
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

namespace {

// Containers that stop the search for a tag to close: an end tag never closes anything outside
// the table cell, table, select or frameset it stands in.
bool IsScopeCode(int code)
{
    switch (code) {
    case HC_TABLE:
    case HC_TR:
    case HC_TD:
    case HC_TH:
    case HC_CAPTION:
    case HC_SELECT:
    case HC_FRAMESET:
    case HC_NOFRAMES:
    case HC_TEXTAREA: return true;
    default: return false;
    }
}

// Style counters, in the order of the style codes below.
constexpr int kStyleCodes[10] = {HC_B, HC_I, HC_EM, HC_STRONG, HC_STRIKE, HC_BLINK, HC_TT, HC_SUP, HC_SUB, HC_U};
using StyleCounts = std::array<int, 10>;

int StyleIndex(int code)
{
    for (int i = 0; i < 10; ++i)
        if (kStyleCodes[i] == code) return i;
    return -1;
}

class TreeMaker
{
public:
    TreeMaker(HtmlParser& parser, const ParserTagTableRow* table, int rowCount)
        : m_parser(parser), m_table(table), m_rowCount(rowCount)
    {
    }
    ~TreeMaker()
    {
        FreeParseSubtree(m_root);
        FreeParseSubtree(m_headFirst);
    }

    void Parse(std::string_view bytes);
    ParseNode* TakeRoot() { return std::exchange(m_root, nullptr); }
    ParseNode* TakeHeadItems() { return std::exchange(m_headFirst, nullptr); }

private:
    struct Open
    {
        ParseNode* node;
        ParseNode* last = nullptr; // last child
        StyleCounts savedStyles{};
        std::string sectionText{}; // a table's section tags not yet placed before a row
        int savedPre = 0;
        bool cell = false;
    };
    enum class HeadState { Before, In, After };

    // Tokens
    void Text(std::string_view raw);
    void FlushText(bool beforeBlock);
    void DropBlankBeforeBody();
    // The style bytes of the character formats open now, added to the ones given.
    void OpenStyles(uint8_t& phrase, uint8_t& strike, uint8_t& line) const;
    void Comment(std::string_view body);
    void StartTag(TagToken& token, std::string_view text, size_t& pos);
    void EndTag(TagToken& token);

    // Tree
    ParseNode* NewNode(int code, ParseRecord* record);
    void Insert(ParseNode* node);
    void AppendChild(Open& parent, ParseNode* node);
    void OpenContainer(ParseNode* node, bool cell = false);
    void CloseTo(size_t index);
    int FindOpen(int code, bool stopAtScope) const;
    int FindTable() const;
    bool InTableContext() const;
    void EnsureCell();
    void CloseSelect();
    void LeaveHead() { m_head = HeadState::After; }
    void Leaf(int code, ParseRecord* record, bool block);
    void KeepHeadItem(ParseNode* node);
    bool TableSection(const TagToken& token);
    void Unlisted(const TagToken& token, bool block);
    void RawContent(std::string_view text, size_t& pos, const char* name, bool keepAsComment);

    // Records
    ParseRecord* MakeRecord(int code, TagToken& token)
    {
        ParseRecord* record = MakeRecordFields(code, token);
        if (record) record->tagText = token.rawText;
        return record;
    }
    ParseRecord* MakeRecordFields(int code, TagToken& token);
    void Meta(TagToken& token);

    HtmlParser& m_parser;
    const ParserTagTableRow* m_table;
    int m_rowCount;
    ParseNode* m_root = nullptr;
    ParseNode* m_headFirst = nullptr;
    ParseNode* m_headLast = nullptr;
    MetaRecord** m_metaTail = nullptr;
    std::vector<Open> m_open;
    std::vector<size_t> m_scopes;       // indexes into m_open of the open scope containers
    std::array<int, 128> m_openCount{}; // open containers by code
    HeadState m_head = HeadState::Before;
    bool m_rootTaken = false; // the file's own "html" tag became the root
    StyleCounts m_styles{};
    // For each style, its open tags in order: true for one kept as written (it has attributes).
    std::array<std::vector<bool>, 10> m_keptStyles{};
    // How many of each style's entries belong to what holds the innermost open cell: the cell
    // starts with none of its own, and its own go when it closes.
    using StyleDepths = std::array<size_t, 10>;
    StyleDepths m_keptOutsideCell{};
    std::vector<StyleDepths> m_cellKeptOutside; // the same for each cell around it, innermost last
    int m_pre = 0;
    // Only a line feed that comes right after "<pre>" is dropped: any tag or comment between
    // keeps it ("<pre><b>\n" starts with an empty line).
    bool m_preJustOpened = false;
    bool m_blankBeforeTag = false; // the byte before the tag being read is a blank
    bool m_lineStart = true;
    bool m_afterBlank = false; // the last text given ended in a collapsible blank
    // Pending text: bytes, and for each byte whether it is a collapsible blank.
    std::string m_text;
    std::string m_entityBlank; // '1' where the blank came from "&nbsp;"
    // Where the pending text holds a character that was written as an entity, and how:
    // "offset,spelling\n" for each, in text order.
    std::string m_entityMarks;
    void NoteEntitySpelling(std::string_view spelling)
    {
        m_entityMarks += std::to_string(m_text.size());
        m_entityMarks += ',';
        m_entityMarks.append(spelling);
        m_entityMarks += '\n';
    }
};

ParseNode* TreeMaker::NewNode(int code, ParseRecord* record)
{
    ParseNode* node = new ParseNode;
    node->code = code;
    node->record = record;
    return node;
}

void TreeMaker::AppendChild(Open& parent, ParseNode* node)
{
    if (!parent.last) {
        parent.node->firstChild = node;
        node->link = parent.node;
        node->hangsFromFirstChild = 1;
    } else {
        parent.last->next = node;
        node->link = parent.last;
        node->hangsFromFirstChild = 0;
    }
    parent.last = node;
}

int TreeMaker::FindOpen(int code, bool stopAtScope) const
{
    if (code <= 0 || code >= static_cast<int>(m_openCount.size()) || m_openCount[static_cast<size_t>(code)] == 0)
        return -1;
    // Scope containers are few: look them up in their own list, so that deep nesting of other
    // containers costs no scan.
    if (IsScopeCode(code)) {
        for (size_t s = m_scopes.size(); s-- > 0;) {
            size_t i = m_scopes[s];
            if (m_open[i].node->code == code) return static_cast<int>(i);
            if (stopAtScope) return -1;
        }
        return -1;
    }
    size_t floor = stopAtScope && !m_scopes.empty() ? m_scopes.back() : 0;
    for (size_t i = m_open.size(); i-- > floor + 1;)
        if (m_open[i].node->code == code) return static_cast<int>(i);
    return -1;
}

int TreeMaker::FindTable() const
{
    for (size_t s = m_scopes.size(); s-- > 0;) {
        size_t i = m_scopes[s];
        int open = m_open[i].node->code;
        if (open == HC_TABLE) return static_cast<int>(i);
        if (open == HC_SELECT || open == HC_FRAMESET || open == HC_NOFRAMES) return -1;
    }
    return -1;
}

bool TreeMaker::InTableContext() const
{
    int top = m_open.back().node->code;
    return top == HC_TABLE || top == HC_TR;
}

// Content met in a table outside any cell is moved in front of the table, where a browser shows
// it; the table itself only holds rows, cells and its caption.
void TreeMaker::Insert(ParseNode* node)
{
    bool tablePart = node->code == HC_TR || node->code == HC_TD || node->code == HC_TH || node->code == HC_CAPTION;
    if (InTableContext() && !tablePart) {
        int table = FindTable();
        ParseNode* tableNode = m_open[static_cast<size_t>(table)].node;
        ParseNode* holder = tableNode->link;
        node->link = holder;
        node->hangsFromFirstChild = tableNode->hangsFromFirstChild;
        if (tableNode->hangsFromFirstChild)
            holder->firstChild = node;
        else
            holder->next = node;
        node->next = tableNode;
        tableNode->link = node;
        tableNode->hangsFromFirstChild = 0;
        return;
    }
    AppendChild(m_open.back(), node);
}

void TreeMaker::OpenContainer(ParseNode* node, bool cell)
{
    if (node->code == HC_TR && m_open.back().node->code == HC_TABLE && !m_open.back().sectionText.empty())
        if (auto* row = dynamic_cast<RowRecord*>(node->record))
            row->sectionBefore = std::exchange(m_open.back().sectionText, {});
    Insert(node);
    Open open{node};
    open.cell = cell;
    if (cell) {
        open.savedStyles = m_styles;
        m_cellKeptOutside.push_back(m_keptOutsideCell);
        for (size_t i = 0; i < m_keptStyles.size(); ++i)
            m_keptOutsideCell[i] = m_keptStyles[i].size();
        open.savedPre = m_pre;
        m_styles = StyleCounts{};
        m_pre = 0;
    }
    m_open.push_back(std::move(open));
    if (node->code > 0 && node->code < static_cast<int>(m_openCount.size()))
        ++m_openCount[static_cast<size_t>(node->code)];
    if (IsScopeCode(node->code)) m_scopes.push_back(m_open.size() - 1);
    m_lineStart = true;
    m_afterBlank = false;
}

void TreeMaker::CloseTo(size_t index)
{
    if (index == 0) return;
    FlushText(true);
    while (m_open.size() > index) {
        Open closed = std::move(m_open.back());
        m_open.pop_back();
        int closedCode = closed.node->code;
        if (closedCode > 0 && closedCode < static_cast<int>(m_openCount.size()))
            --m_openCount[static_cast<size_t>(closedCode)];
        if (!m_scopes.empty() && m_scopes.back() == m_open.size()) m_scopes.pop_back();
        if (closed.cell) {
            m_styles = closed.savedStyles;
            for (size_t i = 0; i < m_keptStyles.size(); ++i)
                if (m_keptStyles[i].size() != m_keptOutsideCell[i]) m_keptStyles[i].resize(m_keptOutsideCell[i]);
            m_keptOutsideCell = m_cellKeptOutside.back();
            m_cellKeptOutside.pop_back();
            m_pre = closed.savedPre;
        }
        if (closed.node->code == HC_A) AppendChild(m_open.back(), NewNode(-HC_A, nullptr));
        if (closed.node->code == HC_TABLE && !closed.sectionText.empty())
            if (auto* table = dynamic_cast<TableRecord*>(closed.node->record))
                table->sectionEnd += closed.sectionText;
        if (closed.node->code == HC_CAPTION) {
            std::string text;
            CollectText(closed.node->firstChild, text);
            text = Collapsed(text);
            auto* record = static_cast<CaptionRecord*>(closed.node->record);
            if (record && !text.empty()) record->text = NewParserText(text.c_str(), text.size());
        }
    }
    m_lineStart = true;
}

void TreeMaker::EnsureCell()
{
    int table = FindTable();
    if (table < 0) return;
    if (m_open.back().node->code == HC_TABLE) OpenContainer(NewNode(HC_TR, new RowRecord));
    OpenContainer(NewNode(HC_TD, new CellRecord), true);
}

void TreeMaker::CloseSelect()
{
    int select = FindOpen(HC_SELECT, false);
    if (select > 0) CloseTo(static_cast<size_t>(select));
}

// The section and column tags of a table (thead, tbody, tfoot, colgroup, col) met between its rows
// stay where they stand: they go with the next row, or after the last one. False for any other tag.
bool TreeMaker::TableSection(const TagToken& token)
{
    static const char* const kNames[] = {"thead", "tbody", "tfoot", "colgroup", "col"};
    if (std::none_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return token.name == n; }))
        return false;
    if (!InTableContext()) return false;
    int table = FindTable();
    if (table < 0) return false;
    CloseTo(static_cast<size_t>(table) + 1); // a section tag ends the open row
    m_open[static_cast<size_t>(table)].sectionText +=
        token.endTag ? "</" + token.name + ">" : "<" + token.rawText + ">";
    return true;
}

void TreeMaker::KeepHeadItem(ParseNode* node)
{
    if (!m_headLast) {
        m_headFirst = node;
    } else {
        m_headLast->next = node;
        node->link = m_headLast;
    }
    m_headLast = node;
}

void TreeMaker::Leaf(int code, ParseRecord* record, bool block)
{
    FlushText(block);
    ParseNode* node = NewNode(code, record);
    if (InTableContext() && (code == HC_TD || code == HC_TH)) return FreeParseNode(node);
    Insert(node);
    m_lineStart = block;
    if (code != HC_FONT && code != -HC_FONT && StyleIndex(code < 0 ? -code : code) < 0) m_afterBlank = false;
}

void TreeMaker::Text(std::string_view raw)
{
    if (raw.empty()) return;
    int top = m_open.back().node->code;
    if (top == HC_FRAMESET) return;
    bool pre = m_pre > 0;
    for (size_t i = 0; i < raw.size();) {
        char c = raw[i];
        bool fromEntity = false;
        if (c == '&') {
            DecodedEntity entity = DecodeEntityAt(raw, i);
            if (entity.length) {
                const std::string_view spelling = raw.substr(i, entity.length);
                i += entity.length;
                if (EntitiesDecodeToUtf8()) {
                    // A character of its own, never a blank: "&nbsp;" is the no-break space.
                    NoteEntitySpelling(spelling);
                    const size_t before = m_text.size();
                    AppendDecodedEntity(m_text, entity);
                    m_entityBlank.append(m_text.size() - before, '0');
                    m_preJustOpened = false;
                    continue;
                }
                if (entity.nbsp) {
                    m_text += ' ';
                    m_entityBlank += '1';
                    m_preJustOpened = false;
                    continue;
                }
                c = static_cast<char>(entity.byte);
                fromEntity = true;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
        if (pre) {
            // The line break right after "<pre>" belongs to the tag, as in a browser.
            if (m_preJustOpened && !fromEntity && (c == '\r' || c == '\n')) {
                if (c == '\r' && i < raw.size() && raw[i] == '\n') ++i;
                m_preJustOpened = false;
                continue;
            }
            m_preJustOpened = false;
            m_text += c;
            m_entityBlank += '0';
            continue;
        }
        if (!fromEntity && IsBlank(c)) {
            bool afterBlank = !m_text.empty() && m_text.back() == ' ' && m_entityBlank.back() == '0';
            if (afterBlank || (m_text.empty() && (m_lineStart || m_afterBlank))) continue;
            m_text += ' ';
            m_entityBlank += '0';
            continue;
        }
        m_text += c;
        m_entityBlank += '0';
    }
}

void TreeMaker::FlushText(bool beforeBlock)
{
    if (beforeBlock && m_pre == 0) {
        while (!m_text.empty() && m_text.back() == ' ' && m_entityBlank.back() == '0') {
            m_text.pop_back();
            m_entityBlank.pop_back();
        }
        if (m_text.empty() && m_afterBlank) DropBlankBeforeBody();
    }
    std::string spellings;
    spellings.swap(m_entityMarks);
    if (m_text.empty()) return;
    std::string text = std::move(m_text);
    std::string entityBlank = std::move(m_entityBlank);
    m_text.clear();
    m_entityBlank.clear();
    // The buffers go back when this is done (unless new text was gathered meanwhile), so that the
    // next run of text does not grow them from nothing.
    struct GiveBack
    {
        TreeMaker& maker;
        std::string& text;
        std::string& entityBlank;
        ~GiveBack()
        {
            if (!maker.m_text.empty() || !maker.m_entityBlank.empty()) return;
            text.clear();
            entityBlank.clear();
            maker.m_text.swap(text);
            maker.m_entityBlank.swap(entityBlank);
        }
    } giveBack{*this, text, entityBlank};
    int top = m_open.back().node->code;
    bool blankOnly = std::all_of(text.begin(), text.end(), [](char c) { return IsBlank(c); });
    if (top == HC_SELECT) {
        if (blankOnly) return;
        OpenContainer(NewNode(HC_OPTION, new OptionRecord));
    }
    if (InTableContext() && blankOnly) return;
    if (m_head == HeadState::In) {
        if (blankOnly) return;
        LeaveHead();
    }
    TextRecord* record = new TextRecord;
    record->text = NewParserText(text.c_str(), text.size());
    record->spaceEntity = (text == " " && entityBlank == "1") ? 1 : 0;
    if (!spellings.empty()) record->entities = NewParserText(spellings.c_str(), spellings.size());
    OpenStyles(record->phraseStyle, record->strikeStyle, record->lineStyle);
    Insert(NewNode(HC_TEXT, record));
    m_lineStart = false;
    m_afterBlank = text.back() == ' ' && entityBlank.back() == '0';
}

// Text that began the body before its tag was written out at the tag with its last blank; when a
// block follows the tag, that blank ends a line and a browser does not show it. Dropped here, as it
// is when the same text stands right before the block (the way the page is written back).
void TreeMaker::DropBlankBeforeBody()
{
    ParseNode* body = m_open.back().last;
    if (!body || body->code != HC_BODY || body->hangsFromFirstChild || !body->link || body->link->code != HC_TEXT)
        return;
    auto* record = static_cast<TextRecord*>(body->link->record);
    if (!record || !record->text || record->spaceEntity) return;
    size_t length = std::strlen(record->text);
    while (length > 1 && record->text[length - 1] == ' ') record->text[--length] = '\0';
}

void TreeMaker::OpenStyles(uint8_t& phrase, uint8_t& strike, uint8_t& line) const
{
    if (m_styles == StyleCounts{}) return; // most text stands in no style
    for (int i = 0; i < 10; ++i) {
        if (m_styles[static_cast<size_t>(i)] <= 0) continue;
        switch (kStyleCodes[i]) {
        case HC_B: phrase |= TS_BOLD; break;
        case HC_I: phrase |= TS_ITALIC; break;
        case HC_EM: phrase |= TS_EMPHASIS; break;
        case HC_STRONG: phrase |= TS_STRONG; break;
        case HC_STRIKE: strike |= TS_STRIKE; break;
        case HC_BLINK: line |= TS_BLINK; break;
        case HC_TT: line |= TS_TELETYPE; break;
        case HC_SUP: line |= TS_SUPER; break;
        case HC_SUB: line |= TS_SUB; break;
        case HC_U: line |= TS_UNDERLINE; break;
        default: break;
        }
    }
}

void TreeMaker::Comment(std::string_view body)
{
    m_preJustOpened = false;
    FlushText(false);
    CommentRecord* record = new CommentRecord;
    std::string text = Trimmed(body);
    record->text = NewParserText(text.c_str(), text.size());
    static const char kTagName[] = "tagname=\"";
    if (text.size() > sizeof kTagName && StartsWithNoCase(text, 0, kTagName) && text.back() == '"') {
        size_t start = sizeof kTagName - 1;
        std::string name = text.substr(start, text.size() - start - 1);
        if (name.find('"') == std::string::npos) record->tagName = NewParserText(name.c_str(), name.size());
    }
    ParseNode* node = NewNode(HC_COMMENT, record);
    if (m_head == HeadState::In) return KeepHeadItem(node);
    int top = m_open.back().node->code;
    if (top == HC_FRAMESET || top == HC_SELECT) return FreeParseNode(node);
    Insert(node);
}

void TreeMaker::Unlisted(const TagToken& token, bool block)
{
    UnlistedTagRecord* record = new UnlistedTagRecord;
    record->endTag = token.endTag ? 1 : 0;
    record->text = NewParserText(token.rawText.c_str(), token.rawText.size());
    if (token.endTag && record->text) {
        // "</div >" keeps its name only.
        std::string name = Trimmed(token.rawText);
        FreeParserBlock(record->text);
        record->text = NewParserText(name.c_str(), name.size());
    }
    // The character formats open around the tag: a format opened before an element the parser
    // does not know holds it (a superscript around a <small> is raised by the outer size).
    OpenStyles(record->phraseStyle, record->strikeStyle, record->lineStyle);
    ParseNode* node = NewNode(HC_UNLISTED, record);
    if (m_head == HeadState::In) {
        FlushText(true);
        return KeepHeadItem(node);
    }
    int top = m_open.back().node->code;
    if (top == HC_FRAMESET || top == HC_SELECT) return FreeParseNode(node);
    FlushText(block);
    Insert(node);
    if (block) {
        m_lineStart = true;
    } else if (token.endTag) {
        // An element the parser does not know (an svg icon, a video) may draw something: a blank
        // after its end is a blank between it and what follows, as a browser shows it.
        m_lineStart = false;
        m_afterBlank = false;
    }
}

// The content of a raw-text element up to its end tag, which is then read as a tag of its own.
// Script and style content that is one comment (the usual way of hiding it) comes as that
// comment; any other content as text, unread.
void TreeMaker::RawContent(std::string_view text, size_t& pos, const char* name, bool keepAsComment)
{
    size_t end = FindEndTag(text, pos, name);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(pos, end - pos);
    pos = end;
    if (m_head == HeadState::In) {
        // Head scripts and styles are kept as written, byte for byte.
        if (content.empty()) return;
        TextRecord* record = new TextRecord;
        record->text = NewParserText(content.data(), content.size());
        KeepHeadItem(NewNode(HC_TEXT, record));
        return;
    }
    std::string trimmed = Trimmed(content);
    if (trimmed.empty()) return;
    if (keepAsComment && trimmed.size() >= 7 && trimmed.compare(0, 4, "<!--") == 0 &&
        trimmed.compare(trimmed.size() - 3, 3, "-->") == 0 && trimmed.find("-->") == trimmed.size() - 3) {
        Comment(std::string_view(trimmed).substr(4, trimmed.size() - 7));
        return;
    }
    FlushText(false);
    TextRecord* record = new TextRecord;
    record->text = NewParserText(content.data(), content.size());
    Insert(NewNode(HC_TEXT, record));
    m_lineStart = false;
}

void TreeMaker::Meta(TagToken& token)
{
    AttributeReader attributes(token);
    MetaRecord* meta = new MetaRecord;
    meta->httpEquiv = attributes.Text("http-equiv");
    meta->name = attributes.Text("name");
    meta->content = attributes.Text("content");
    meta->charset = attributes.Text("charset");
    *m_metaTail = meta;
    m_metaTail = &meta->next;
}

ParseRecord* TreeMaker::MakeRecordFields(int code, TagToken& token)
{
    AttributeReader a(token);
    switch (code) {
    case HC_A: {
        AnchorRecord* r = new AnchorRecord;
        r->name = a.Text("name");
        LinkRecord* link = new LinkRecord;
        link->href = a.Text("href");
        link->rel = a.Text("rel");
        link->title = a.Text("title");
        link->rev = a.Text("rev");
        link->target = a.Text("target");
        link->methods = a.Text("methods");
        if (link->href || link->rel || link->title || link->rev || link->target || link->methods)
            r->link = link;
        else
            delete link;
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_P:
    case HC_H1:
    case HC_H2:
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_ADDRESS: {
        BlockRecord* r = new BlockRecord;
        r->name = a.Text("name");
        r->align = static_cast<int16_t>(a.ValueCode("align", false));
        if (a.Has("nowrap")) {
            r->wrapGiven = 1;
            r->wrap = 0;
        }
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_PRE: {
        PreRecord* r = new PreRecord;
        r->name = a.Text("name");
        r->width = static_cast<int16_t>(std::clamp(a.Int("width", 0), -32768, 32767));
        r->align = static_cast<int16_t>(a.ValueCode("align", false));
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_FONT: {
        FontRecord* r = new FontRecord;
        if (const TagAttribute* size = a.Find("size")) {
            std::string s = Trimmed(size->value);
            bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
            int value = a.Int("size", 0);
            r->font.size = std::clamp(value, -7, 7);
            r->font.relative = relative ? 1 : 0;
        }
        r->font.color = a.Color("color");
        if (const TagAttribute* face = a.Find("face")) {
            if (!face->value.empty()) {
                size_t n = std::min(face->value.size(), sizeof r->font.face - 1);
                std::memcpy(r->font.face, face->value.data(), n);
                r->font.face[n] = '\0';
            }
        }
        char* extra = a.Extra();
        r->font.extraAttributes = extra ? extra : "";
        FreeParserBlock(extra);
        return r;
    }
    case HC_UL:
    case HC_OL:
    case HC_MENU: {
        ListRecord* r = new ListRecord;
        r->name = a.Text("name");
        if (a.Has("compact")) r->flags |= LF_COMPACT;
        if (const TagAttribute* type = a.Find("type")) {
            r->typeText = NewParserText(type->value.c_str());
            std::string t = Trimmed(type->value);
            r->numberingType = t == "a" ? 1 : t == "A" ? 2 : t == "i" ? 3 : t == "I" ? 4 : 0;
        }
        r->start = a.Int("start", 1);
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_LI: {
        ListItemRecord* r = new ListItemRecord;
        std::string all = a.AllAttributes();
        r->name = a.Text("name");
        if (const TagAttribute* type = a.Find("type")) {
            std::string t = Trimmed(type->value);
            r->numberingType = t == "a" ? 1 : t == "A" ? 2 : t == "i" ? 3 : t == "I" ? 4 : 0;
        }
        r->value = a.Int("value", 0);
        if (!all.empty()) r->attributeText = NewParserText(all.c_str(), all.size());
        return r;
    }
    case HC_IMG:
    case HC_IMAGE: {
        ImageRecord* r = new ImageRecord;
        r->align = a.ValueCode("align", false);
        r->src = a.Text("src");
        r->usemap = a.Text("usemap");
        r->ismap = a.Has("ismap") ? 1 : 0;
        r->alt = a.Text("alt");
        r->hspace = a.Int("hspace", -1);
        r->vspace = a.Int("vspace", -1);
        r->border = a.Int("border", -1);
        r->width = a.Int("width", 0);
        r->height = a.Int("height", 0);
        r->name = a.Text("name");
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_HR: {
        RuleRecord* r = new RuleRecord;
        r->size = a.Int("size", 0);
        r->noShade = a.Has("noshade") ? 1 : 0;
        a.Width("width", r->width, r->widthKind);
        r->align = a.ValueCode("align", false);
        r->extraAttributes = a.AllUnused();
        return r;
    }
    case HC_BR: {
        BreakRecord* r = new BreakRecord;
        r->clear = a.ValueCode("clear", false);
        r->extraAttributes = a.AllUnused();
        // A clear word the record has no code for ("both", as most pages write it) is kept as
        // written rather than lost.
        if (const TagAttribute* clear = r->clear ? nullptr : a.Find("clear")) r->extraAttributes += clear->raw;
        return r;
    }
    case HC_FORM: {
        FormRecord* r = new FormRecord;
        r->name = a.Text("name");
        r->action = a.Text("action");
        r->method = a.Text("method");
        r->target = a.Text("target");
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_SELECT: {
        SelectRecord* r = new SelectRecord;
        r->name = a.Text("name");
        r->multiple = a.Has("multiple") ? 1 : 0;
        r->disabled = a.Has("disabled") ? 1 : 0;
        r->size = static_cast<int16_t>(std::clamp(a.Int("size", 0), 0, 32767));
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_OPTION: {
        OptionRecord* r = new OptionRecord;
        r->selected = a.Has("selected") ? 1 : 0;
        r->disabled = a.Has("disabled") ? 1 : 0;
        r->value = a.Text("value");
        return r;
    }
    case HC_TEXTAREA: {
        TextAreaRecord* r = new TextAreaRecord;
        r->name = a.Text("name");
        r->rows = a.Int("rows", 0);
        r->cols = a.Int("cols", 0);
        r->disabled = a.Has("disabled") ? 1 : 0;
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_TABLE: {
        TableRecord* r = new TableRecord;
        r->name = a.Text("name");
        if (const TagAttribute* border = a.Find("border")) r->border = border->value.empty() ? 1 : a.Int("border", 1);
        r->cellPadding = a.Int("cellpadding", 1);
        r->cellSpacing = a.Int("cellspacing", 2);
        r->bgColor = a.Color("bgcolor");
        r->align = a.ValueCode("align", false);
        a.Width("width", r->width, r->widthUnit);
        r->height = a.Int("height", 0);
        r->wrap = a.Has("nowrap") ? 0 : 1;
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_TR: {
        RowRecord* r = new RowRecord;
        r->name = a.Text("name");
        r->align = a.ValueCode("align", false);
        r->valign = a.ValueCode("valign", true);
        r->height = a.Int("height", -1);
        r->wrap = a.Has("nowrap") ? 0 : 1;
        r->bgColor = a.Color("bgcolor");
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_TD:
    case HC_TH: {
        CellRecord* r = new CellRecord;
        r->name = a.Text("name");
        r->align = a.ValueCode("align", false);
        r->valign = a.ValueCode("valign", true);
        r->wrap = a.Has("nowrap") ? 0 : 1;
        r->height = a.Int("height", -1);
        r->bgColor = a.Color("bgcolor");
        a.Width("width", r->width, r->widthUnit);
        r->rowSpan = std::clamp(a.Int("rowspan", 1), 1, 1000);
        r->colSpan = std::clamp(a.Int("colspan", 1), 1, 1000);
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_CAPTION: {
        CaptionRecord* r = new CaptionRecord;
        r->align = a.ValueCode("align", true);
        return r;
    }
    case HC_BODY: {
        BodyRecord* r = new BodyRecord;
        r->background = a.Text("background");
        r->bgColor = a.Color("bgcolor");
        r->text = a.Color("text");
        r->link = a.Color("link");
        r->alink = a.Color("alink");
        r->vlink = a.Color("vlink");
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_APPLET: {
        AppletRecord* r = new AppletRecord;
        r->codebase = a.Text("codebase");
        r->code = a.Text("code");
        r->name = a.Text("name");
        r->alt = a.Text("alt");
        r->align = a.ValueCode("align", false);
        r->width = a.Int("width", 0);
        r->height = a.Int("height", 0);
        r->hspace = a.Int("hspace", 0);
        r->vspace = a.Int("vspace", 0);
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_PARAM: {
        ParamRecord* r = new ParamRecord;
        r->name = a.Text("name");
        r->value = a.Text("value");
        return r;
    }
    case HC_MAP: {
        MapRecord* r = new MapRecord;
        r->name = a.Text("name");
        return r;
    }
    case HC_AREA: {
        AreaRecord* r = new AreaRecord;
        r->shape = a.Text("shape");
        r->href = a.Text("href");
        r->coords = a.Text("coords");
        r->alt = a.Text("alt");
        return r;
    }
    case HC_FRAMESET: {
        FramesetRecord* r = new FramesetRecord;
        if (a.Has("cols")) {
            r->orientation = 1;
            r->sizes = a.Text("cols");
        } else {
            r->sizes = a.Text("rows");
        }
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_FRAME: {
        FrameRecord* r = new FrameRecord;
        r->src = a.Text("src");
        r->name = a.Text("name");
        if (const TagAttribute* scrolling = a.Find("scrolling")) {
            std::string s = Trimmed(scrolling->value);
            for (char& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            r->scrolling = s == "no" ? 0 : s == "yes" ? 1 : 2;
        }
        r->resizable = a.Has("noresize") ? 0 : 1;
        r->marginWidth = a.Int("marginwidth", 0);
        r->marginHeight = a.Int("marginheight", 0);
        r->container = a.Has("vzkcontainer") ? 1 : 0;
        r->extraAttributes = a.Extra();
        return r;
    }
    case HC_CENTER: {
        // Kept as the tag it is: its attributes are written back with it.
        UnlistedTagRecord* r = new UnlistedTagRecord;
        r->text = NewParserText(token.rawText.c_str(), token.rawText.size());
        return r;
    }
    default: return nullptr;
    }
}

void TreeMaker::StartTag(TagToken& token, std::string_view text, size_t& pos)
{
    m_preJustOpened = false;
    int code = LookUpTagCode(m_table, m_rowCount, token.name.c_str(), static_cast<int>(token.name.size()));
    if (code < 0 && token.name == "frame") code = HC_FRAME;
    if (code < 0 && token.name == "frameset") code = HC_FRAMESET;

    // Inside a select only options count; any other tag ends it.
    if (FindOpen(HC_SELECT, true) > 0) {
        if (token.name == "optgroup") return;
        if (code == HC_OPTION) {
            int option = FindOpen(HC_OPTION, true);
            if (option > 0) CloseTo(static_cast<size_t>(option));
            FlushText(true);
            OpenContainer(NewNode(HC_OPTION, MakeRecord(code, token)));
            return;
        }
        CloseSelect();
    }
    if (m_open.back().node->code == HC_FRAMESET && code != HC_FRAME && code != HC_FRAMESET && code != HC_NOFRAMES)
        return;

    if (code < 0) {
        if (token.name == "html") {
            // The file's own html tag becomes the root, when nothing came before it.
            if (!m_rootTaken && !m_root->firstChild && !m_headFirst) {
                auto* record = static_cast<UnlistedTagRecord*>(m_root->record);
                FreeParserBlock(record->text);
                record->text = NewParserText(token.rawText.c_str(), token.rawText.size());
                m_rootTaken = true;
            }
            return;
        }
        if (m_head == HeadState::Before && (token.name == "link" || token.name == "base")) m_head = HeadState::In;
        if (TableSection(token)) return;
        bool block = IsBlockName(token.name);
        if (m_head != HeadState::In && InTableContext() && !block) EnsureCell();
        Unlisted(token, block);
        if (token.name == "script" || token.name == "style")
            RawContent(text, pos, token.name.c_str(), true);
        else if (token.name == "xmp" || token.name == "plaintext" || token.name == "listing" ||
                 token.name == "template")
            RawContent(text, pos, token.name.c_str(), false);
        return;
    }

    switch (code) {
    case HC_HEAD:
        if (m_head == HeadState::Before) m_head = HeadState::In;
        return;
    case HC_TITLE: {
        size_t end = FindEndTag(text, pos, "title");
        if (end == std::string_view::npos) end = text.size();
        std::string title = Collapsed(DecodeEntities(text.substr(pos, end - pos)));
        pos = end;
        if (!m_parser.head->title) m_parser.head->title = NewParserText(title.c_str(), title.size());
        return;
    }
    case HC_META: Meta(token); return;
    case HC_ISINDEX:
    case HC_MARQUEE:
        // The tree builder has nothing for these: as unlisted tags they are kept and written back.
        if (InTableContext()) EnsureCell();
        Unlisted(token, false);
        return;
    case HC_LIT: {
        if (InTableContext()) EnsureCell();
        UnlistedTagRecord* record = new UnlistedTagRecord;
        record->text = NewParserText(token.rawText.c_str(), token.rawText.size());
        Leaf(HC_LIT, record, false);
        return;
    }
    default: break;
    }

    if (m_head == HeadState::In || m_head == HeadState::Before) LeaveHead();

    switch (code) {
    case HC_BODY:
        if (std::any_of(m_text.begin(), m_text.end(), [](char c) { return !IsBlank(c); })) {
            // Text before the tag (in the head) began the body already: to a browser the tag then
            // only adds its attributes, and the text runs on, blanks and all, into what follows.
            FlushText(false);
            Insert(NewNode(HC_BODY, MakeRecord(code, token)));
            return;
        }
        Leaf(HC_BODY, MakeRecord(code, token), true);
        return;
    case HC_B:
    case HC_I:
    case HC_EM:
    case HC_STRONG:
    case HC_STRIKE:
    case HC_BLINK:
    case HC_TT:
    case HC_SUP:
    case HC_SUB:
    case HC_U:
        if (InTableContext()) EnsureCell();
        FlushText(false);
        if (!token.attributes.empty()) {
            // A style tag with attributes (class, id, lang) is kept as written, its end tag with it.
            m_keptStyles[static_cast<size_t>(StyleIndex(code))].push_back(true);
            Unlisted(token, false);
            return;
        }
        m_keptStyles[static_cast<size_t>(StyleIndex(code))].push_back(false);
        ++m_styles[static_cast<size_t>(StyleIndex(code))];
        Leaf(code, nullptr, false);
        m_lineStart = false;
        return;
    case HC_P:
    case HC_H1:
    case HC_H2:
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_ADDRESS:
        if (InTableContext()) EnsureCell();
        Leaf(code, MakeRecord(code, token), true);
        return;
    case HC_PRE:
        if (InTableContext()) EnsureCell();
        Leaf(code, MakeRecord(code, token), true);
        ++m_pre;
        m_preJustOpened = true;
        return;
    case HC_CENTER:
    case HC_FORM: Leaf(code, MakeRecord(code, token), true); return;
    case HC_FONT:
    case HC_APPLET:
    case HC_MAP:
        if (InTableContext()) EnsureCell();
        Leaf(code, MakeRecord(code, token), code != HC_FONT);
        if (code == HC_FONT) m_lineStart = false;
        return;
    case HC_IMG:
    case HC_IMAGE:
        if (InTableContext()) EnsureCell();
        Leaf(code, MakeRecord(code, token), false);
        return;
    case HC_HR:
    case HC_BR:
    case HC_PARAM:
    case HC_AREA:
    case HC_FRAME:
        if (code == HC_HR || code == HC_BR) {
            if (InTableContext()) EnsureCell();
        }
        Leaf(code, MakeRecord(code, token), true);
        return;
    case HC_INPUT: {
        AttributeReader a(token);
        const TagAttribute* typeAttribute = a.Find("type");
        std::string type = typeAttribute ? Trimmed(typeAttribute->value) : "text";
        for (char& c : type)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        static const struct
        {
            const char* name;
            int type;
        } kTypes[] = {{"text", IT_TEXT},     {"", IT_TEXT},       {"password", IT_PASSWORD}, {"hidden", IT_HIDDEN},
                      {"file", IT_FILE},     {"image", IT_IMAGE}, {"checkbox", IT_CHECKBOX}, {"radio", IT_RADIO},
                      {"submit", IT_SUBMIT}, {"reset", IT_RESET}};
        int inputType = 0;
        for (const auto& entry : kTypes)
            if (type == entry.name) inputType = entry.type;
        if (InTableContext()) EnsureCell();
        if (inputType == 0) {
            // A kind of control the editor does not model is kept as written.
            Unlisted(token, false);
            return;
        }
        InputRecord* r = new InputRecord;
        r->tagText = token.rawText;
        r->type = inputType;
        r->name = a.Text("name");
        r->size = a.Int("size", 0);
        r->maxLength = a.Int("maxlength", 0);
        r->value = a.Text("value");
        r->checked = a.Has("checked") ? 1 : 0;
        r->disabled = a.Has("disabled") ? 1 : 0;
        if (inputType == IT_IMAGE) {
            TagToken copy = token;
            auto* image = static_cast<ImageRecord*>(MakeRecord(HC_IMG, copy));
            r->image = image;
            for (const char* used :
                 {"src", "align", "alt", "border", "width", "height", "hspace", "vspace", "usemap", "ismap"})
                a.Find(used);
        }
        r->extraAttributes = a.Extra();
        Leaf(HC_INPUT, r, false);
        return;
    }
    case HC_TEXTAREA: {
        if (InTableContext()) EnsureCell();
        FlushText(false);
        OpenContainer(NewNode(code, MakeRecord(code, token)));
        size_t end = FindEndTag(text, pos, "textarea");
        if (end == std::string_view::npos) end = text.size();
        std::string content = DecodeEntities(text.substr(pos, end - pos));
        pos = end;
        std::string lf;
        for (size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '\r') {
                if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
                lf += '\n';
            } else {
                lf += content[i];
            }
        }
        if (!lf.empty() && lf[0] == '\n') lf.erase(0, 1);
        if (!lf.empty()) {
            TextRecord* record = new TextRecord;
            record->text = NewParserText(lf.c_str(), lf.size());
            AppendChild(m_open.back(), NewNode(HC_TEXT, record));
        }
        CloseTo(m_open.size() - 1);
        m_lineStart = false;
        return;
    }
    case HC_A: {
        int open = FindOpen(HC_A, true);
        FlushText(false);
        if (open > 0) CloseTo(static_cast<size_t>(open));
        if (InTableContext()) EnsureCell();
        FlushText(false);
        bool afterBlank = m_afterBlank, lineStart = m_lineStart;
        ParseNode* anchor = NewNode(code, MakeRecord(code, token));
        OpenContainer(anchor);
        m_lineStart = lineStart;
        m_afterBlank = afterBlank;
        // A link target written the XML way ("<a id=x/>") ends where it stands: without a link
        // it shows nothing, and content after it must not become its content.
        auto* record = static_cast<AnchorRecord*>(anchor->record);
        size_t last = token.rawText.find_last_not_of(" \t\r\n");
        if (record && !record->link && last != std::string::npos && token.rawText[last] == '/')
            CloseTo(m_open.size() - 1);
        return;
    }
    case HC_SELECT:
        if (InTableContext()) EnsureCell();
        FlushText(false);
        OpenContainer(NewNode(code, MakeRecord(code, token)));
        return;
    case HC_OPTION: return; // outside a select: its text stays as text
    case HC_UL:
    case HC_OL:
    case HC_MENU:
    case HC_BLOCKQUOTE:
    case HC_NOTE:
    case HC_QUOTE:
        if (InTableContext()) EnsureCell();
        FlushText(true);
        if (code == HC_BLOCKQUOTE && !token.attributes.empty()) {
            // A quote's attributes (a class its style sheet sets the margins by) go with its tag.
            ParseRecord* record = new ParseRecord;
            record->tagText = token.rawText;
            OpenContainer(NewNode(code, record));
            return;
        }
        OpenContainer(NewNode(
            code, code == HC_BLOCKQUOTE || code == HC_NOTE || code == HC_QUOTE ? nullptr : MakeRecord(code, token)));
        return;
    case HC_LI: {
        if (InTableContext()) EnsureCell();
        for (size_t i = m_open.size(); i-- > 1;) {
            int open = m_open[i].node->code;
            if (open == HC_LI) {
                CloseTo(i);
                break;
            }
            if (open == HC_UL || open == HC_OL || open == HC_MENU || IsScopeCode(open)) break;
        }
        FlushText(true);
        OpenContainer(NewNode(code, MakeRecord(code, token)));
        return;
    }
    case HC_TABLE:
        if (InTableContext()) EnsureCell();
        FlushText(true);
        OpenContainer(NewNode(code, MakeRecord(code, token)));
        return;
    case HC_TR:
    case HC_TD:
    case HC_TH:
    case HC_CAPTION: {
        int table = FindTable();
        if (table < 0) return; // a row or cell outside any table is dropped; its content stays
        size_t keep = static_cast<size_t>(table) + 1;
        if ((code == HC_TD || code == HC_TH) && m_open.size() > keep && m_open[keep].node->code == HC_TR) ++keep;
        CloseTo(keep);
        if ((code == HC_TD || code == HC_TH) && m_open.back().node->code == HC_TABLE)
            OpenContainer(NewNode(HC_TR, new RowRecord));
        OpenContainer(NewNode(code, MakeRecord(code, token)), code != HC_TR);
        return;
    }
    case HC_FRAMESET:
        FlushText(true);
        OpenContainer(NewNode(code, MakeRecord(code, token)));
        return;
    case HC_NOFRAMES: {
        // The frames designer finds the alternative content after the outermost frameset.
        for (size_t i = 1; m_openCount[HC_FRAMESET] > 0 && i < m_open.size(); ++i) {
            if (m_open[i].node->code == HC_FRAMESET) {
                CloseTo(i);
                break;
            }
        }
        FlushText(true);
        OpenContainer(NewNode(code, nullptr));
        return;
    }
    default:
        // Any further code a caller's table gives: a single node without a record.
        if (InTableContext()) EnsureCell();
        Leaf(code, nullptr, false);
        return;
    }
}

void TreeMaker::EndTag(TagToken& token)
{
    m_preJustOpened = false;
    int code = LookUpTagCode(m_table, m_rowCount, token.name.c_str(), static_cast<int>(token.name.size()));
    if (code < 0 && token.name == "frameset") code = HC_FRAMESET;
    if (code < 0 && token.name == "frame") return;

    if (FindOpen(HC_SELECT, true) > 0) {
        if (code == HC_OPTION) {
            int option = FindOpen(HC_OPTION, true);
            if (option > 0) CloseTo(static_cast<size_t>(option));
            return;
        }
        if (token.name == "optgroup") return;
        CloseSelect();
        if (code == HC_SELECT) {
            // A select is an inline control: a blank after it separates it from what follows.
            m_lineStart = false;
            m_afterBlank = false;
            return;
        }
    }
    if (m_open.back().node->code == HC_FRAMESET && code != HC_FRAMESET) return;

    if (code < 0) {
        if (token.name == "html") return;
        if (TableSection(token)) return;
        bool block = IsBlockName(token.name);
        if (m_head != HeadState::In && InTableContext() && !block) EnsureCell();
        Unlisted(token, block);
        return;
    }
    switch (code) {
    case HC_BR:
        // A browser reads "</br>" as a line break of its own: "<br></br>" breaks twice.
        if (m_head == HeadState::In || m_head == HeadState::Before) LeaveHead();
        if (InTableContext()) EnsureCell();
        Leaf(HC_BR, MakeRecord(HC_BR, token), true);
        return;
    case HC_HEAD:
        if (m_head == HeadState::In) LeaveHead();
        return;
    case HC_BODY:
    case HC_TITLE:
    case HC_META:
    case HC_OPTION:
    case HC_SELECT:
    case HC_TEXTAREA: return;
    case HC_ISINDEX:
    case HC_MARQUEE:
    case HC_LIT:
        if (InTableContext()) EnsureCell();
        Unlisted(token, false);
        return;
    default: break;
    }
    if (m_head == HeadState::In) LeaveHead();

    switch (code) {
    case HC_B:
    case HC_I:
    case HC_EM:
    case HC_STRONG:
    case HC_STRIKE:
    case HC_BLINK:
    case HC_TT:
    case HC_SUP:
    case HC_SUB:
    case HC_U: {
        FlushText(false);
        const auto style = static_cast<size_t>(StyleIndex(code));
        auto& kept = m_keptStyles[style];
        // Only a tag opened inside the innermost open cell (or outside every cell) is closed here.
        const bool opened = kept.size() > m_keptOutsideCell[style];
        const bool keptAsWritten = opened && kept.back();
        if (opened) kept.pop_back();
        if (keptAsWritten) {
            Unlisted(token, false);
            return;
        }
        int& count = m_styles[static_cast<size_t>(StyleIndex(code))];
        if (count > 0) --count;
        // The end of a style draws nothing: blanks after it at the start of a line (right after a
        // line break whose style it ends) are still at the start of that line.
        const bool lineStart = m_lineStart;
        Leaf(-code, nullptr, false);
        m_lineStart = lineStart;
        return;
    }
    case HC_PRE:
        // The text before the end is still preformatted: its last blanks are a line of it.
        FlushText(false);
        if (m_pre > 0) --m_pre;
        Leaf(-code, nullptr, true);
        return;
    case HC_P:
    case HC_H1:
    case HC_H2:
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_ADDRESS:
    case HC_CENTER:
    case HC_FORM:
    case HC_APPLET:
    case HC_MAP: Leaf(-code, nullptr, true); return;
    case HC_FONT:
        Leaf(-code, nullptr, false);
        m_lineStart = false;
        return;
    case HC_A:
    case HC_UL:
    case HC_OL:
    case HC_MENU:
    case HC_LI:
    case HC_BLOCKQUOTE:
    case HC_NOTE:
    case HC_QUOTE:
    case HC_FRAMESET:
    case HC_NOFRAMES: {
        int open = FindOpen(code, code != HC_FRAMESET && code != HC_NOFRAMES);
        if (code == HC_LI && open > 0 && !m_blankBeforeTag)
            if (auto* item = dynamic_cast<ListItemRecord*>(m_open[static_cast<size_t>(open)].node->record))
                item->tightEnd = true;
        if (code == HC_A) FlushText(false); // a blank before "</a>" still parts the link from what follows
        bool afterBlank = m_afterBlank;
        if (open > 0) CloseTo(static_cast<size_t>(open));
        if (code == HC_A) {
            m_lineStart = false;
            m_afterBlank = afterBlank;
        }
        return;
    }
    case HC_TABLE: {
        int table = FindTable();
        if (table > 0) CloseTo(static_cast<size_t>(table));
        return;
    }
    case HC_TR:
    case HC_TD:
    case HC_TH:
    case HC_CAPTION: {
        int table = FindTable();
        for (size_t i = m_open.size(); table > 0 && i-- > static_cast<size_t>(table) + 1;) {
            if (m_open[i].node->code == code) {
                CloseTo(i);
                break;
            }
        }
        return;
    }
    default: return; // end tags of leaves (img, br, input, ...) say nothing
    }
}

void TreeMaker::Parse(std::string_view bytes)
{
    // NUL bytes cannot live in the records' texts; they carry nothing in a page. The page is
    // copied only when it has any.
    std::string withoutNul;
    std::string_view view(bytes);
    if (bytes.find('\0') != std::string_view::npos) {
        withoutNul.assign(bytes);
        withoutNul.erase(std::remove(withoutNul.begin(), withoutNul.end(), '\0'), withoutNul.end());
        view = withoutNul;
    }

    UnlistedTagRecord* rootRecord = new UnlistedTagRecord;
    rootRecord->text = NewParserText("HTML");
    m_root = NewNode(HC_UNLISTED, rootRecord);
    m_open.push_back(Open{m_root});
    delete m_parser.head;
    m_parser.head = new HeadRecord;
    m_metaTail = &m_parser.head->firstMeta;

    TagToken token; // one for every tag, so that its buffers are reused
    size_t pos = 0;
    while (pos < view.size()) {
        size_t lt = view.find('<', pos);
        if (lt == std::string_view::npos) lt = view.size();
        Text(view.substr(pos, lt - pos));
        pos = lt;
        if (pos >= view.size()) break;
        char next = pos + 1 < view.size() ? view[pos + 1] : '\0';
        if (view.compare(pos, 4, "<!--") == 0) {
            size_t end = view.find("-->", pos + 4);
            std::string_view body =
                end == std::string_view::npos ? view.substr(pos + 4) : view.substr(pos + 4, end - pos - 4);
            pos = end == std::string_view::npos ? view.size() : end + 3;
            Comment(body);
            continue;
        }
        if (next == '!' || next == '?') {
            // Declarations and processing instructions. The document type is kept (it decides how
            // a browser lays the page out); the others the page writer has no place for.
            size_t end = view.find('>', pos);
            size_t stop = end == std::string_view::npos ? view.size() : end + 1;
            if (!m_parser.head->doctype && StartsWithNoCase(view, pos, "<!doctype") && !m_root->firstChild) {
                std::string_view declaration = view.substr(pos, stop - pos);
                m_parser.head->doctype = NewParserText(declaration.data(), declaration.size());
            }
            pos = stop;
            continue;
        }
        bool endTag = next == '/';
        char nameStart = endTag ? (pos + 2 < view.size() ? view[pos + 2] : '\0') : next;
        if (endTag && nameStart == '>') {
            pos += 3;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(nameStart))) {
            Text("<");
            ++pos;
            continue;
        }
        size_t end = 0;
        if (!ReadTag(view, pos, token, end)) break; // the page ends inside the tag: it is dropped
        m_blankBeforeTag = pos > 0 && IsBlank(view[pos - 1]);
        pos = end;
        if (token.endTag)
            EndTag(token);
        else
            StartTag(token, view, pos);
    }
    CloseTo(1);
    FlushText(true);
}

} // namespace

HtmlParser* CreateParser(int flags)
{
    HtmlParser* parser = new (std::nothrow) HtmlParser;
    if (parser) parser->flags = flags;
    return parser;
}

void ResetParser(HtmlParser* parser, int, int)
{
    if (!parser) return;
    delete parser->head;
    parser->head = nullptr;
}

BOOL ParseBuffer(ParseNode** root, ParseNode** headItems, HtmlParser* parser, const std::string& bytes,
                 const ParserTagTableRow* table, int rowCount)
{
    if (root) *root = nullptr;
    if (headItems) *headItems = nullptr;
    if (!root || !parser) return FALSE;
    // The tree, its records and texts, and the head record's texts come from one arena.
    ParseArenaScope memory;
    TreeMaker maker(*parser, table, rowCount);
    maker.Parse(bytes);
    *root = maker.TakeRoot();
    ParseNode* items = maker.TakeHeadItems();
    if (headItems)
        *headItems = items;
    else
        FreeParseSubtree(items);
    return TRUE;
}

BOOL ParseFile(ParseNode** root, ParseNode** headItems, HtmlParser* parser, const char* path, char* workBuffer,
               int* status, const ParserTagTableRow* table, int rowCount, int)
{
    auto report = [&](int code, const char* reason) {
        if (status) *status = code;
        if (workBuffer) {
            std::strncpy(workBuffer, reason, 255);
            workBuffer[255] = '\0';
        }
    };
    if (root) *root = nullptr;
    if (headItems) *headItems = nullptr;
    if (!root || !parser || !path) {
        report(PS_BAD_ARGUMENTS, "Bad arguments");
        return FALSE;
    }
    std::string bytes;
    if (!ReadWholeFile(CString(path), bytes)) {
        report(PS_CANNOT_READ, "Cannot open file");
        return FALSE;
    }
    report(PS_OK, "");
    return ParseBuffer(root, headItems, parser, bytes, table, rowCount);
}
