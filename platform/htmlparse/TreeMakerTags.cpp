// Placing the tags in the tree: the containers each tag opens or closes, the content moved out of
// a table, the styles counted for the text, and what each start and end tag does by its code.

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/htmlparse/AttributeReader.h"
#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/TreeMaker.h"

namespace {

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

namespace htmlparse {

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

// Whether the node takes a blank dropped before it: one that shows something or starts a block
// does, and a tag the parser does not know (written back where it stands, its end too); the end
// of a known block, a comment and the tags of a link or a character format draw nothing, and
// leave the blank to what follows them.
bool TakesDroppedBlank(const ParseNode& node)
{
    return node.code == HC_UNLISTED || (node.code >= 0 && node.code != HC_COMMENT && node.code != HC_A &&
                                        node.code != HC_FONT && StyleIndex(node.code) < 0);
}

// Content met in a table outside any cell is moved in front of the table, where a browser shows
// it; the table itself only holds rows, cells and its caption.
void TreeMaker::Insert(ParseNode* node)
{
    if (m_blankDropped && TakesDroppedBlank(*node)) {
        node->blankBefore = true;
        m_blankDropped = false;
    }
    if (m_blankAfterTag && node->code == HC_TEXT) node->blankBefore = true;
    m_blankAfterTag = false;
    m_afterInlineStart = false;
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
        open.savedKeptPre = m_keptPre;
        m_keptPre = 0;
        m_styles = StyleCounts{};
        m_pre = 0;
    }
    m_open.push_back(std::move(open));
    if (node->code > 0 && node->code < static_cast<int>(m_openCount.size()))
        ++m_openCount[static_cast<size_t>(node->code)];
    if (IsScopeCode(node->code)) m_scopes.push_back(m_open.size() - 1);
    m_lineStart = true;
    m_afterBlank = false;
    m_shownBefore = false;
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
            m_keptPre = closed.savedKeptPre;
        }
        if (closed.node->code == HC_A) AppendChild(m_open.back(), NewNode(-HC_A, nullptr));
        // A blank dropped before the end of a list, an item or a quote needs no node: these are
        // written with a blank before their end tags. In a table it was never shown. A link
        // leaves it to what follows.
        if (closed.node->code != HC_A) m_blankDropped = false;
        if (closed.node->code == HC_TABLE && !closed.sectionText.empty())
            if (auto* table = dynamic_cast<TableRecord*>(closed.node->record)) table->sectionEnd += closed.sectionText;
        if (closed.node->code == HC_CAPTION) {
            std::string text;
            CollectText(closed.node->firstChild, text);
            text = Collapsed(text);
            auto* record = static_cast<CaptionRecord*>(closed.node->record);
            if (record && !text.empty()) record->text = NewParserText(text.c_str(), text.size());
            // Up to the tag that ends it (its own end tag, or one of a row or of the table).
            if (record && closed.contentStart < m_tagStart && m_tagStart <= m_source.size()) {
                const std::string markup =
                    Trimmed(m_source.substr(closed.contentStart, m_tagStart - closed.contentStart));
                if (!markup.empty()) record->markup = NewParserText(markup.c_str(), markup.size());
            }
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
    if (code != HC_FONT && code != -HC_FONT && StyleIndex(code < 0 ? -code : code) < 0) {
        m_afterBlank = false;
        // A block starts a line of its own; a picture or a control is shown.
        if (code > 0) m_shownBefore = !block;
    }
}

// What each tag does to the tree, by its code. A start tag's handler also gets the page and the
// position after the tag, for the tags whose content it reads itself (title, text area).
struct TreeMaker::Tags
{
    using Start = void (*)(TreeMaker& m, int code, TagToken& token, std::string_view text, size_t& pos);
    using End = void (*)(TreeMaker& m, int code, TagToken& token);
    // `leavesHead`: the tag is page content, and the head ends before it.
    struct StartRule
    {
        Start handle;
        bool leavesHead;
    };
    struct EndRule
    {
        End handle;
        bool leavesHead;
    };
    static constexpr size_t kCodes = 128;

    static const StartRule& StartRuleOf(int code);
    static const EndRule& EndRuleOf(int code);
    // A table of rules by tag code: each entry's rule for its codes, `fallback` for the others.
    template <class Rule> struct Entry
    {
        std::initializer_list<int> codes;
        Rule rule;
    };
    template <class Rule>
    static std::array<Rule, kCodes> ByCode(const Rule& fallback, std::initializer_list<Entry<Rule>> entries)
    {
        std::array<Rule, kCodes> rules;
        rules.fill(fallback);
        for (const Entry<Rule>& entry : entries)
            for (int code : entry.codes)
                rules[static_cast<size_t>(code)] = entry.rule;
        return rules;
    }
    template <class Rule>
    static const Rule& RuleOf(const std::array<Rule, kCodes>& rules, const Rule& fallback, int code)
    {
        return code >= 0 && static_cast<size_t>(code) < kCodes ? rules[static_cast<size_t>(code)] : fallback;
    }

    // Tags inside a select, and tags the tag table does not know.
    static void OptionInSelect(TreeMaker& m, TagToken& token);
    static void UnknownStart(TreeMaker& m, TagToken& token, std::string_view text, size_t& pos);
    static void UnknownEnd(TreeMaker& m, TagToken& token);

    // A tag the tree builder has nothing for: as an unlisted tag it is kept and written back.
    static void KeepAsWritten(TreeMaker& m, const TagToken& token)
    {
        if (m.InTableContext()) m.EnsureCell();
        m.Unlisted(token, false);
    }

    // Start tags, in the head
    static void Head(TreeMaker& m, int, TagToken& token, std::string_view, size_t&)
    {
        if (m.m_head == HeadState::Before) m.m_head = HeadState::In;
        // Its attributes (a profile, a prefix) are written back with it.
        if (!m.m_parser.head->headTag && !token.attributes.empty())
            m.m_parser.head->headTag = NewParserText(token.rawText.c_str(), token.rawText.size());
    }
    static void Title(TreeMaker& m, int, TagToken& token, std::string_view text, size_t& pos)
    {
        // A title inside the content (an inline drawing's) is no page title: it stays where it
        // stands, with its attributes and its text.
        if (m.m_head == HeadState::After) return KeepAsWritten(m, token);
        size_t end = FindEndTag(text, pos, "title");
        if (end == std::string_view::npos) end = text.size();
        std::string title = Collapsed(DecodeEntities(text.substr(pos, end - pos), m.m_parser.entities));
        pos = end;
        if (!m.m_parser.head->title) m.m_parser.head->title = NewParserText(title.c_str(), title.size());
    }
    static void MetaTag(TreeMaker& m, int, TagToken& token, std::string_view, size_t&) { m.Meta(token); }
    static void Unmodelled(TreeMaker& m, int, TagToken& token, std::string_view, size_t&) { KeepAsWritten(m, token); }
    static void Lit(TreeMaker& m, int, TagToken& token, std::string_view, size_t&)
    {
        if (m.InTableContext()) m.EnsureCell();
        UnlistedTagRecord* record = new UnlistedTagRecord;
        record->text = NewParserText(token.rawText.c_str(), token.rawText.size());
        m.Leaf(HC_LIT, record, false);
    }

    // Start tags of the page's content
    static void Body(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
    {
        if (std::any_of(m.m_text.begin(), m.m_text.end(), [](char c) { return !IsBlank(c); })) {
            // Text before the tag (in the head) began the body already: to a browser the tag then
            // only adds its attributes, and the text runs on, blanks and all, into what follows.
            m.FlushText(false);
            m.Insert(m.NewNode(HC_BODY, m.MakeRecord(code, token)));
            return;
        }
        m.Leaf(HC_BODY, m.MakeRecord(code, token), true);
    }
    static void Style(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
    {
        if (m.InTableContext()) m.EnsureCell();
        m.FlushText(false);
        if (!token.attributes.empty()) {
            // A style tag with attributes (class, id, lang) is kept as written, its end tag with it.
            m.m_keptStyles[static_cast<size_t>(StyleIndex(code))].push_back(true);
            m.Unlisted(token, false);
            return;
        }
        m.m_keptStyles[static_cast<size_t>(StyleIndex(code))].push_back(false);
        ++m.m_styles[static_cast<size_t>(StyleIndex(code))];
        m.Leaf(code, nullptr, false);
        m.m_lineStart = false;
    }
    // A leaf with its record, in a cell when it stands in a table.
    template <bool block> static void LeafInCell(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
    {
        if (m.InTableContext()) m.EnsureCell();
        m.Leaf(code, m.MakeRecord(code, token), block);
    }
    // A block leaf with its record, where it stands (center, form, param, area, frame).
    static void BlockLeaf(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
    {
        m.Leaf(code, m.MakeRecord(code, token), true);
    }
    static void Pre(TreeMaker& m, int code, TagToken& token, std::string_view text, size_t& pos)
    {
        if (m.m_pre > 0) {
            // A browser nests a preformatted block in the open one (a highlighted listing in a
            // code block): its tags stay where they stand, its text a part of the outer block.
            ++m.m_keptPre;
            ++m.m_pre;
            m.Unlisted(token, false);
            return;
        }
        LeafInCell<true>(m, code, token, text, pos);
        ++m.m_pre;
        m.m_preJustOpened = true;
    }
    static void Font(TreeMaker& m, int code, TagToken& token, std::string_view text, size_t& pos)
    {
        LeafInCell<false>(m, code, token, text, pos);
        m.m_lineStart = false;
    }
    static void Input(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&);
    static void TextArea(TreeMaker& m, int code, TagToken& token, std::string_view text, size_t& pos);
    static void Anchor(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&);
    // A container with its record, in a cell when it stands in a table (select, table).
    template <bool beforeBlock>
    static void ContainerInCell(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
    {
        if (m.InTableContext()) m.EnsureCell();
        m.FlushText(beforeBlock);
        m.OpenContainer(m.NewNode(code, m.MakeRecord(code, token)));
    }
    static void ListOrQuote(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&);
    static void ListItem(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&);
    static void TablePart(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&);
    static void Frameset(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
    {
        m.FlushText(true);
        m.OpenContainer(m.NewNode(code, m.MakeRecord(code, token)));
    }
    static void NoFrames(TreeMaker& m, int code, TagToken&, std::string_view, size_t&)
    {
        // The frames designer finds the alternative content after the outermost frameset.
        for (size_t i = 1; m.m_openCount[HC_FRAMESET] > 0 && i < m.m_open.size(); ++i) {
            if (m.m_open[i].node->code == HC_FRAMESET) {
                m.CloseTo(i);
                break;
            }
        }
        m.FlushText(true);
        m.OpenContainer(m.NewNode(code, nullptr));
    }
    static void StartIgnored(TreeMaker&, int, TagToken&, std::string_view, size_t&) {}
    // Any further code a caller's table gives: a single node without a record.
    static void Other(TreeMaker& m, int code, TagToken&, std::string_view, size_t&)
    {
        if (m.InTableContext()) m.EnsureCell();
        m.Leaf(code, nullptr, false);
    }

    // End tags
    static void BreakEnd(TreeMaker& m, int, TagToken& token)
    {
        // A browser reads "</br>" as a line break of its own: "<br></br>" breaks twice.
        if (m.m_head == HeadState::In || m.m_head == HeadState::Before) m.LeaveHead();
        if (m.InTableContext()) m.EnsureCell();
        m.Leaf(HC_BR, m.MakeRecord(HC_BR, token), true);
    }
    static void HeadEnd(TreeMaker& m, int, TagToken&)
    {
        if (m.m_head == HeadState::In) m.LeaveHead();
    }
    static void UnmodelledEnd(TreeMaker& m, int, TagToken& token) { KeepAsWritten(m, token); }
    static void TitleEnd(TreeMaker& m, int, TagToken& token)
    {
        if (m.m_head == HeadState::After) KeepAsWritten(m, token);
    }
    static void StyleEnd(TreeMaker& m, int code, TagToken& token);
    static void PreEnd(TreeMaker& m, int code, TagToken& token)
    {
        // The text before the end is still preformatted: its last blanks are a line of it.
        m.FlushText(false);
        if (m.m_pre > 0) --m.m_pre;
        if (m.m_keptPre > 0) {
            --m.m_keptPre;
            m.Unlisted(token, false);
            return;
        }
        m.Leaf(-code, nullptr, true);
    }
    static void BlockEnd(TreeMaker& m, int code, TagToken&) { m.Leaf(-code, nullptr, true); }
    static void FontEnd(TreeMaker& m, int code, TagToken&)
    {
        m.Leaf(-code, nullptr, false);
        m.m_lineStart = false;
    }
    static void ContainerEnd(TreeMaker& m, int code, TagToken&);
    static void TableEnd(TreeMaker& m, int, TagToken&)
    {
        int table = m.FindTable();
        if (table > 0) m.CloseTo(static_cast<size_t>(table));
    }
    static void TablePartEnd(TreeMaker& m, int code, TagToken&)
    {
        int table = m.FindTable();
        for (size_t i = m.m_open.size(); table > 0 && i-- > static_cast<size_t>(table) + 1;) {
            if (m.m_open[i].node->code == code) {
                m.CloseTo(i);
                break;
            }
        }
    }
    // End tags of leaves (img, br, input, ...) and of tags read with their content say nothing.
    static void EndIgnored(TreeMaker&, int, TagToken&) {}
};

const TreeMaker::Tags::StartRule& TreeMaker::Tags::StartRuleOf(int code)
{
    static const StartRule kFallback{&Other, true};
    static const std::array<StartRule, kCodes> kRules = ByCode<StartRule>(
        kFallback,
        {
            // Tags that leave the head as it is
            {{HC_HEAD}, {&Head, false}},
            {{HC_TITLE}, {&Title, false}},
            {{HC_META}, {&MetaTag, false}},
            {{HC_ISINDEX, HC_MARQUEE}, {&Unmodelled, false}},
            {{HC_LIT}, {&Lit, false}},
            // The page's content
            {{HC_BODY}, {&Body, true}},
            {{HC_B, HC_I, HC_EM, HC_STRONG, HC_STRIKE, HC_BLINK, HC_TT, HC_SUP, HC_SUB, HC_U}, {&Style, true}},
            {{HC_P, HC_H1, HC_H2, HC_H3, HC_H4, HC_H5, HC_H6, HC_ADDRESS, HC_APPLET, HC_MAP, HC_HR, HC_BR},
             {&LeafInCell<true>, true}},
            {{HC_PRE}, {&Pre, true}},
            {{HC_CENTER, HC_FORM, HC_PARAM, HC_AREA, HC_FRAME}, {&BlockLeaf, true}},
            {{HC_FONT}, {&Font, true}},
            {{HC_IMG, HC_IMAGE}, {&LeafInCell<false>, true}},
            {{HC_INPUT}, {&Input, true}},
            {{HC_TEXTAREA}, {&TextArea, true}},
            {{HC_A}, {&Anchor, true}},
            {{HC_SELECT}, {&ContainerInCell<false>, true}},
            {{HC_OPTION}, {&StartIgnored, true}}, // outside a select: its text stays as text
            {{HC_UL, HC_OL, HC_MENU, HC_BLOCKQUOTE, HC_NOTE, HC_QUOTE}, {&ListOrQuote, true}},
            {{HC_LI}, {&ListItem, true}},
            {{HC_TABLE}, {&ContainerInCell<true>, true}},
            {{HC_TR, HC_TD, HC_TH, HC_CAPTION}, {&TablePart, true}},
            {{HC_FRAMESET}, {&Frameset, true}},
            {{HC_NOFRAMES}, {&NoFrames, true}},
        });
    return RuleOf(kRules, kFallback, code);
}

const TreeMaker::Tags::EndRule& TreeMaker::Tags::EndRuleOf(int code)
{
    static const EndRule kFallback{&EndIgnored, true};
    static const std::array<EndRule, kCodes> kRules = ByCode<EndRule>(
        kFallback,
        {
            // Tags that leave the head as it is
            {{HC_BR}, {&BreakEnd, false}},
            {{HC_HEAD}, {&HeadEnd, false}},
            {{HC_BODY, HC_META, HC_OPTION, HC_SELECT, HC_TEXTAREA}, {&EndIgnored, false}},
            {{HC_TITLE}, {&TitleEnd, false}},
            {{HC_ISINDEX, HC_MARQUEE, HC_LIT}, {&UnmodelledEnd, false}},
            // The page's content
            {{HC_B, HC_I, HC_EM, HC_STRONG, HC_STRIKE, HC_BLINK, HC_TT, HC_SUP, HC_SUB, HC_U}, {&StyleEnd, true}},
            {{HC_PRE}, {&PreEnd, true}},
            {{HC_P, HC_H1, HC_H2, HC_H3, HC_H4, HC_H5, HC_H6, HC_ADDRESS, HC_CENTER, HC_FORM, HC_APPLET, HC_MAP},
             {&BlockEnd, true}},
            {{HC_FONT}, {&FontEnd, true}},
            {{HC_A, HC_UL, HC_OL, HC_MENU, HC_LI, HC_BLOCKQUOTE, HC_NOTE, HC_QUOTE, HC_FRAMESET, HC_NOFRAMES},
             {&ContainerEnd, true}},
            {{HC_TABLE}, {&TableEnd, true}},
            {{HC_TR, HC_TD, HC_TH, HC_CAPTION}, {&TablePartEnd, true}},
        });
    return RuleOf(kRules, kFallback, code);
}

void TreeMaker::Tags::OptionInSelect(TreeMaker& m, TagToken& token)
{
    int option = m.FindOpen(HC_OPTION, true);
    if (option > 0) m.CloseTo(static_cast<size_t>(option));
    m.FlushText(true);
    m.OpenContainer(m.NewNode(HC_OPTION, m.MakeRecord(HC_OPTION, token)));
}

void TreeMaker::Tags::UnknownStart(TreeMaker& m, TagToken& token, std::string_view text, size_t& pos)
{
    if (token.name == "html") {
        // The file's own html tag becomes the root, when nothing but comments came before it.
        if (!m.m_rootTaken && m.OnlyCommentsSoFar() && !m.m_headFirst) {
            auto* record = static_cast<UnlistedTagRecord*>(m.m_root->record);
            FreeParserBlock(record->text);
            record->text = NewParserText(token.rawText.c_str(), token.rawText.size());
            m.m_rootTaken = true;
            m.m_parser.head->htmlTag = true;
            for (ParseNode* comment = m.m_root->firstChild; comment; comment = comment->next)
                if (auto* said = dynamic_cast<CommentRecord*>(comment->record)) said->beforeHtmlTag = true;
        }
        return;
    }
    if (m.m_head == HeadState::Before && (token.name == "link" || token.name == "base")) m.m_head = HeadState::In;
    if (m.TableSection(token)) return;
    bool block = IsBlockName(token.name);
    if (m.m_head != HeadState::In && m.InTableContext() && !block) m.EnsureCell();
    m.Unlisted(token, block);
    if (token.name == "script" || token.name == "style" || token.name == "xmp" || token.name == "plaintext" ||
        token.name == "listing" || token.name == "template")
        m.RawContent(text, pos, token.name.c_str());
}

void TreeMaker::Tags::UnknownEnd(TreeMaker& m, TagToken& token)
{
    if (token.name == "html") return;
    if (m.TableSection(token)) return;
    bool block = IsBlockName(token.name);
    if (m.m_head != HeadState::In && m.InTableContext() && !block) m.EnsureCell();
    m.Unlisted(token, block);
}

void TreeMaker::Tags::Input(TreeMaker& m, int, TagToken& token, std::string_view, size_t&)
{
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
    if (m.InTableContext()) m.EnsureCell();
    if (inputType == 0) {
        // A kind of control the editor does not model is kept as written.
        m.Unlisted(token, false);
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
        auto* image = static_cast<ImageRecord*>(m.MakeRecord(HC_IMG, copy));
        r->image = image;
        for (const char* used :
             {"src", "align", "alt", "border", "width", "height", "hspace", "vspace", "usemap", "ismap"})
            a.Find(used);
    }
    r->extraAttributes = a.Extra();
    m.Leaf(HC_INPUT, r, false);
}

void TreeMaker::Tags::TextArea(TreeMaker& m, int code, TagToken& token, std::string_view text, size_t& pos)
{
    if (m.InTableContext()) m.EnsureCell();
    m.FlushText(false);
    m.OpenContainer(m.NewNode(code, m.MakeRecord(code, token)));
    size_t end = FindEndTag(text, pos, "textarea");
    if (end == std::string_view::npos) end = text.size();
    std::string content = DecodeEntities(text.substr(pos, end - pos), m.m_parser.entities);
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
        m.AppendChild(m.m_open.back(), m.NewNode(HC_TEXT, record));
    }
    m.CloseTo(m.m_open.size() - 1);
    m.m_lineStart = false;
    m.m_shownBefore = true;
}

void TreeMaker::Tags::Anchor(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
{
    int open = m.FindOpen(HC_A, true);
    m.FlushText(false);
    if (open > 0) m.CloseTo(static_cast<size_t>(open));
    if (m.InTableContext()) m.EnsureCell();
    m.FlushText(false);
    bool afterBlank = m.m_afterBlank, lineStart = m.m_lineStart, shownBefore = m.m_shownBefore;
    ParseNode* anchor = m.NewNode(code, m.MakeRecord(code, token));
    m.OpenContainer(anchor);
    m.m_lineStart = lineStart;
    m.m_afterBlank = afterBlank;
    m.m_shownBefore = shownBefore;
    // A link target written the XML way ("<a id=x/>") ends where it stands: without a link
    // it shows nothing, and content after it must not become its content.
    auto* record = static_cast<AnchorRecord*>(anchor->record);
    size_t last = token.rawText.find_last_not_of(" \t\r\n");
    if (record && !record->link && last != std::string::npos && token.rawText[last] == '/')
        m.CloseTo(m.m_open.size() - 1);
}

void TreeMaker::Tags::ListOrQuote(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
{
    if (m.InTableContext()) m.EnsureCell();
    m.FlushText(true);
    if (code == HC_BLOCKQUOTE && !token.attributes.empty()) {
        // A quote's attributes (a class its style sheet sets the margins by) go with its tag.
        ParseRecord* record = new ParseRecord;
        record->tagText = token.rawText;
        m.OpenContainer(m.NewNode(code, record));
        return;
    }
    m.OpenContainer(m.NewNode(
        code, code == HC_BLOCKQUOTE || code == HC_NOTE || code == HC_QUOTE ? nullptr : m.MakeRecord(code, token)));
}

void TreeMaker::Tags::ListItem(TreeMaker& m, int code, TagToken& token, std::string_view, size_t&)
{
    if (m.InTableContext()) m.EnsureCell();
    for (size_t i = m.m_open.size(); i-- > 1;) {
        int open = m.m_open[i].node->code;
        if (open == HC_LI) {
            m.CloseTo(i);
            break;
        }
        if (open == HC_UL || open == HC_OL || open == HC_MENU || IsScopeCode(open)) break;
    }
    m.FlushText(true);
    m.OpenContainer(m.NewNode(code, m.MakeRecord(code, token)));
}

void TreeMaker::Tags::TablePart(TreeMaker& m, int code, TagToken& token, std::string_view, size_t& pos)
{
    int table = m.FindTable();
    if (table < 0) return; // a row or cell outside any table is dropped; its content stays
    size_t keep = static_cast<size_t>(table) + 1;
    if ((code == HC_TD || code == HC_TH) && m.m_open.size() > keep && m.m_open[keep].node->code == HC_TR) ++keep;
    m.CloseTo(keep);
    if ((code == HC_TD || code == HC_TH) && m.m_open.back().node->code == HC_TABLE)
        m.OpenContainer(m.NewNode(HC_TR, new RowRecord));
    m.OpenContainer(m.NewNode(code, m.MakeRecord(code, token)), code != HC_TR);
    if (code == HC_CAPTION) m.m_open.back().contentStart = pos;
}

void TreeMaker::Tags::StyleEnd(TreeMaker& m, int code, TagToken& token)
{
    m.FlushText(false);
    const auto style = static_cast<size_t>(StyleIndex(code));
    auto& kept = m.m_keptStyles[style];
    // Only a tag opened inside the innermost open cell (or outside every cell) is closed here.
    const bool opened = kept.size() > m.m_keptOutsideCell[style];
    const bool keptAsWritten = opened && kept.back();
    if (opened) kept.pop_back();
    if (keptAsWritten) {
        m.Unlisted(token, false);
        return;
    }
    int& count = m.m_styles[style];
    if (count > 0) --count;
    // The end of a style draws nothing: blanks after it at the start of a line (right after a
    // line break whose style it ends) are still at the start of that line.
    const bool lineStart = m.m_lineStart;
    m.Leaf(-code, nullptr, false);
    m.m_lineStart = lineStart;
}

void TreeMaker::Tags::ContainerEnd(TreeMaker& m, int code, TagToken&)
{
    int open = m.FindOpen(code, code != HC_FRAMESET && code != HC_NOFRAMES);
    if (code == HC_LI && open > 0 && !m.m_blankBeforeTag)
        if (auto* item = dynamic_cast<ListItemRecord*>(m.m_open[static_cast<size_t>(open)].node->record))
            item->tightEnd = true;
    if (code == HC_A) m.FlushText(false); // a blank before "</a>" still parts the link from what follows
    bool afterBlank = m.m_afterBlank;
    // An anchor opened around a list item closes the item with it: what follows starts a line, as
    // after the item's own end tag, and a blank there is shown by no browser (nor kept by the next
    // read of the page this one saves).
    bool closesBlock = false;
    if (code == HC_A && open > 0)
        for (size_t i = static_cast<size_t>(open) + 1; i < m.m_open.size(); ++i)
            if (m.m_open[i].node->code != HC_A) closesBlock = true;
    if (open > 0) m.CloseTo(static_cast<size_t>(open));
    if (code == HC_A && !closesBlock) {
        m.m_lineStart = false;
        m.m_afterBlank = afterBlank;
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
        if (code == HC_OPTION) return Tags::OptionInSelect(*this, token);
        CloseSelect();
    }
    if (m_open.back().node->code == HC_FRAMESET && code != HC_FRAME && code != HC_FRAMESET && code != HC_NOFRAMES)
        return;
    if (code < 0) return Tags::UnknownStart(*this, token, text, pos);

    const Tags::StartRule& rule = Tags::StartRuleOf(code);
    if (rule.leavesHead && (m_head == HeadState::In || m_head == HeadState::Before)) LeaveHead();
    rule.handle(*this, code, token, text, pos);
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
            m_shownBefore = true;
            return;
        }
    }
    if (m_open.back().node->code == HC_FRAMESET && code != HC_FRAMESET) return;
    if (code < 0) return Tags::UnknownEnd(*this, token);

    const Tags::EndRule& rule = Tags::EndRuleOf(code);
    if (rule.leavesHead && m_head == HeadState::In) LeaveHead();
    rule.handle(*this, code, token);
}

} // namespace htmlparse
