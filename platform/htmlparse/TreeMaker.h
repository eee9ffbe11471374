#pragma once
// The parser's work on one page: the tree being made, the containers open in it, the text not yet
// placed and the head's state. Only the parser's own files use it; callers go through
// HtmlParser.h.
//
// Its work is shared by job: TreeMaker.cpp reads the page into tokens and gathers text,
// TreeMakerTags.cpp places each tag in the tree, TreeMakerRecords.cpp reads a tag's attributes
// into its record.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/htmlparse/AttributeReader.h"
#include "platform/htmlparse/HtmlParser.h"

// The parser's own names, apart from the program's.
namespace htmlparse {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool StartsWithNoCase(std::string_view text, size_t pos, const char* prefix);
// Position of "</name" (any case) from `pos`, or npos.
size_t FindEndTag(std::string_view text, size_t pos, const char* name);
std::string Trimmed(std::string_view s);
// Runs of blanks as one blank, none at either end.
std::string Collapsed(std::string_view s);

// Containers that stop the search for a tag to close: an end tag never closes anything outside
// the table cell, table, select or frameset it stands in.
inline bool IsScopeCode(int code)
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
inline constexpr int kStyleCodes[10] = {HC_B, HC_I, HC_EM, HC_STRONG, HC_STRIKE, HC_BLINK, HC_TT, HC_SUP, HC_SUB, HC_U};
using StyleCounts = std::array<int, 10>;

inline int StyleIndex(int code)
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
        int savedPre = 0, savedKeptPre = 0;
        bool cell = false;
        size_t contentStart = std::string_view::npos; // a caption's, in the page's text
    };
    enum class HeadState { Before, In, After };
    // What each tag does to the tree, by its code (TreeMakerTags.cpp).
    struct Tags;

    // Tokens
    void Text(std::string_view raw);
    void FlushText(bool beforeBlock);
    // The pending text as a text node where it stands (none when nothing is pending).
    void PlaceText();
    void DropBlankBeforeBody();
    // The style bytes of the character formats open now, added to the ones given.
    void OpenStyles(uint8_t& phrase, uint8_t& strike, uint8_t& line) const;
    void Comment(std::string_view body);
    // Whether the page has made nothing but comments so far: a document type declaration after
    // them still counts (a browser takes it after comments too). Text not yet made into a node
    // does not count against it, as before (a mail header above a page's doctype).
    bool OnlyCommentsSoFar() const;
    void StartTag(TagToken& token, std::string_view text, size_t& pos);
    void EndTag(TagToken& token);

    // Tree
    ParseNode* NewNode(int code, ParseRecord* record)
    {
        ParseNode* node = new ParseNode;
        node->code = code;
        node->record = record;
        return node;
    }
    void Insert(ParseNode* node);
    void AppendChild(Open& parent, ParseNode* node);
    void OpenContainer(ParseNode* node, bool cell = false);
    void CloseTo(size_t index);
    int FindOpen(int code, bool stopAtScope) const;
    int FindTable() const;
    bool InTableContext() const
    {
        int top = m_open.back().node->code;
        return top == HC_TABLE || top == HC_TR;
    }
    void EnsureCell();
    void CloseSelect();
    void LeaveHead() { m_head = HeadState::After; }
    void Leaf(int code, ParseRecord* record, bool block);
    void KeepHeadItem(ParseNode* node);
    bool TableSection(const TagToken& token);
    void Unlisted(const TagToken& token, bool block);
    void RawContent(std::string_view text, size_t& pos, const char* name);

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
    int m_keptPre = 0; // preformatted blocks open inside another one, kept as the tags they are
    // Only a line feed that comes right after "<pre>" is dropped: any tag or comment between
    // keeps it ("<pre><b>\n" starts with an empty line).
    bool m_preJustOpened = false;
    bool m_blankBeforeTag = false; // the byte before the tag being read is a blank
    std::string_view m_source;     // the page's text being read
    size_t m_tagStart = 0;         // where the tag being read starts in it
    bool m_lineStart = true;
    bool m_afterBlank = false; // the last text given ended in a collapsible blank
    // Something a browser shows (text, a picture, a control) comes before this point with only
    // end tags since. A blank dropped here stands between it and what follows: a style sheet that
    // shows the blocks around it in one line shows that blank.
    bool m_shownBefore = false;
    // Such a blank was dropped: the next node that shows something, starts a block or is a tag
    // the parser does not know takes it as its ParseNode::blankBefore.
    bool m_blankDropped = false;
    // The last node placed is the start tag of an inline element the parser does not know: a
    // style may keep the blanks in it (pre-wrap), the first one too. When that one is dropped,
    // the text that follows the tag right away takes it (m_blankAfterTag).
    bool m_afterInlineStart = false;
    bool m_blankAfterTag = false;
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

} // namespace htmlparse
