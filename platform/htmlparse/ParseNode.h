#pragma once
// The parse tree that the HTML parser hands to the page's tree builder: nodes linked as a tree,
// each with the record of its tag. The layout follows the parser library the tree builder was
// written against (32-bit little-endian, offsets in bytes); the comments give the offset each
// field stands for, so that a walk written against those offsets reads the same here.
//
// Nodes, records and every text in them are owned by the parser's functions: a node is freed
// with FreeParseNode (its record with it), a chain of nodes with their children with
// FreeParseSubtree, any other block the parser made with FreeParserBlock. Texts are
// NUL-terminated Windows-1252 byte strings, null where the tag did not give the attribute.

#include <cstdint>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/htmlparse/ParseArena.h"

// Tag codes. 0 is text, -1 an unlisted tag; the others are the rows of the tag table
// (TagTable.h) and the codes the parser knows itself (frame, frameset, comment). The end node of
// a tag that has one carries the negated code.
enum HtmlCode : int {
    HC_UNLISTED = -1,
    HC_TEXT = 0,
    HC_B = 2,
    HC_I = 3,
    HC_EM = 4,
    HC_STRONG = 5,
    HC_STRIKE = 11,
    HC_BLINK = 19,
    HC_TT = 20,
    HC_SUP = 21,
    HC_SUB = 22,
    HC_U = 23,
    HC_H3 = 24,
    HC_H4 = 25,
    HC_H5 = 26,
    HC_H6 = 27,
    HC_A = 28,
    HC_P = 29,
    HC_ISINDEX = 34,
    HC_UL = 35,
    HC_OL = 36,
    HC_LI = 37,
    HC_CAPTION = 41,
    HC_PRE = 42,
    HC_LIT = 43,
    HC_MENU = 47,
    HC_IMG = 49,
    HC_IMAGE = 50,
    HC_BLOCKQUOTE = 51,
    HC_NOTE = 53,
    HC_QUOTE = 55,
    HC_ADDRESS = 56,
    HC_HR = 60,
    HC_BR = 61,
    HC_SELECT = 65,
    HC_OPTION = 66,
    HC_TEXTAREA = 67,
    HC_INPUT = 68,
    HC_FORM = 69,
    HC_HEAD = 70,
    HC_TITLE = 71,
    HC_TABLE = 74,
    HC_TH = 75,
    HC_TR = 76,
    HC_TD = 77,
    HC_H1 = 78,
    HC_H2 = 79,
    HC_BODY = 80,
    HC_CENTER = 85,
    HC_FONT = 87,
    HC_FRAME = 90,
    HC_FRAMESET = 91,
    HC_NOFRAMES = 92,
    HC_MARQUEE = 93,
    HC_APPLET = 95,
    HC_META = 97,
    HC_COMMENT = 98,
    HC_PARAM = 100,
    HC_MAP = 101,
    HC_AREA = 102,
};

// Attribute value codes shared by align, valign and clear: one code space for every word the
// parser knows.
enum HtmlValueCode : int {
    HV_NONE = 0,
    HV_LEFT = 1,
    HV_INDENT = 2,
    HV_CENTER = 3,
    HV_RIGHT = 4,
    HV_JUSTIFY = 5,
    HV_FLOAT = 6,
    HV_TOP = 7,
    HV_MIDDLE = 8, // also valign "center"
    HV_BOTTOM = 9,
    HV_DECIMAL = 10,
    HV_ABSMIDDLE = 11,
    HV_TEXTTOP = 12,
    HV_ABSBOTTOM = 13,
    HV_ALL = 14,
};

// Unit of a width: 0 not given, 1 pixels, 2 percent.
enum HtmlUnitCode : int { HU_NONE = 0, HU_PIXELS = 1, HU_PERCENT = 2 };

// The base of every tag record; freed with its node.
struct ParseRecord
{
    // Records live in the parse's memory (ParseArena.h), as their nodes do.
    static void* operator new(std::size_t size) { return AllocateParseBlock(size); }
    static void operator delete(void* block) { FreeParseBlock(block); }
    ParseRecord() = default;
    ParseRecord(const ParseRecord&) = delete;
    ParseRecord& operator=(const ParseRecord&) = delete;
    virtual ~ParseRecord();
    std::string tagText; // the tag as written between "<" and ">" (empty for a tag the parser supplied)
};

struct ParseNode
{
    static void* operator new(std::size_t size) { return AllocateParseBlock(size); }
    static void operator delete(void* block) { FreeParseBlock(block); }
    int code = HC_TEXT;              // 0: tag code (negated for an end node)
    ParseRecord* record = nullptr;   // 4: the tag's record, or null
    int hangsFromFirstChild = 0;     // 8: 1 when `link` holds this node as its first child
    ParseNode* next = nullptr;       // 12: next sibling
    ParseNode* link = nullptr;       // 16: the node whose link holds this one (previous sibling or parent)
    ParseNode* firstChild = nullptr; // 20: first child
    // A blank stood right before the node where the reader drops it (at the start of a line,
    // before a block, or right after the start tag of an element it does not know): what a style
    // sheet shows in one line, or keeps blanks in, shows that blank.
    bool blankBefore = false;
};

// The parent: climb `link` while the node hangs from a sibling, then take the holder of the first
// child. Null at the root.
ParseNode* ParentOf(const ParseNode* node);

// Text (code 0). Style flag bytes as the text run reads them.
enum : uint8_t {
    TS_BOLD = 4,        // phrase byte
    TS_ITALIC = 8,      // phrase byte
    TS_EMPHASIS = 16,   // phrase byte
    TS_STRONG = 32,     // phrase byte
    TS_STRIKE = 8,      // strike byte
    TS_BLINK = 8,       // line byte
    TS_TELETYPE = 16,   // line byte
    TS_SUPER = 32,      // line byte
    TS_SUB = 64,        // line byte
    TS_UNDERLINE = 128, // line byte
};
struct TextRecord : ParseRecord
{
    ~TextRecord() override;
    int kind = 0;              // 0: 0 for text of the page
    uint8_t phraseStyle = 0;   // 4: bold, italic, emphasis, strong
    uint8_t strikeStyle = 0;   // 5: strike
    uint8_t lineStyle = 0;     // 6: blink, teletype, superscript, subscript, underline
    char* otherText = nullptr; // 12: the text of a kind other than 0 (never made here)
    char* text = nullptr;      // 16: the text, entity-decoded; white space collapsed outside "pre"
    int spaceEntity = 0;       // 20: 1 when the text is a single blank written as "&nbsp;"
    // Where the text holds a character that was written as an entity (UTF-8 parses only), and
    // how: "offset,spelling\n" for each, in text order ("4,&rarr;\n"); null when none.
    char* entities = nullptr;
};

// An unlisted tag (-1), and a kept head item of that kind.
struct UnlistedTagRecord : ParseRecord
{
    ~UnlistedTagRecord() override;
    int endTag = 0;       // 0: 1 for an end tag
    char* text = nullptr; // 4: the tag's text between "<" (or "</") and ">", as in the file
    // The character formats open around the tag, as a text record's.
    uint8_t phraseStyle = 0;
    uint8_t strikeStyle = 0;
    uint8_t lineStyle = 0;
};

// A comment (98), and a kept head item of that kind.
struct CommentRecord : ParseRecord
{
    ~CommentRecord() override;
    char* text = nullptr;       // 0: the comment text without "<!--", "-->" and surrounding blanks
    char* tagName = nullptr;    // 4: the name of a comment written as <!-- tagname="name" -->, else null
    bool beforeHtmlTag = false; // the file has it before its own html tag
};

// Link attributes of an "a" tag.
struct LinkRecord
{
    static void* operator new(std::size_t size) { return AllocateParseBlock(size); }
    static void operator delete(void* block) { FreeParseBlock(block); }
    LinkRecord() = default;
    LinkRecord(const LinkRecord&) = delete;
    LinkRecord& operator=(const LinkRecord&) = delete;
    ~LinkRecord();
    char* href = nullptr;    // 4
    char* rel = nullptr;     // 8
    char* title = nullptr;   // 12
    char* rev = nullptr;     // 16
    char* target = nullptr;  // 60
    char* methods = nullptr; // 64
};

// "a" (28).
struct AnchorRecord : ParseRecord
{
    ~AnchorRecord() override;
    char* name = nullptr;            // 0
    int linkFlags = 0;               // 8: taken over by the link
    char* extraAttributes = nullptr; // 12: attributes not modelled, as written; taken over by the link
    LinkRecord* link = nullptr;      // 16: null when the tag has no link attribute
};

// "p", "h1" to "h6", "address" (29, 78, 79, 24-27, 56).
struct BlockRecord : ParseRecord
{
    ~BlockRecord() override;
    char* name = nullptr;          // 0
    int wrapGiven = 0;             // 4: 1 when the tag says how to wrap
    int wrap = 1;                  // 8: 0 for "nowrap"
    int16_t align = HV_NONE;       // 12
    char* followingText = nullptr; // 16: always null: text comes as text nodes, with its styles
    char* extraAttributes = nullptr;
};

// "pre" (42).
struct PreRecord : ParseRecord
{
    ~PreRecord() override;
    char* name = nullptr;    // 0
    int16_t width = 0;       // 4
    int16_t align = HV_NONE; // 6
    char* extraAttributes = nullptr;
};

// The 76-byte font-attribute record of "font" (87), copied whole by the tree builder.
struct FontAttributes
{
    int size = 0;                               // 0: 0 = not given
    int relative = 0;                           // 4: 1 when the size was given as +n or -n
    COLORREF color = static_cast<COLORREF>(-1); // 8: -1 = not given
    char face[60] = "Default";                  // 12: "Default" when not given; cut to 59 bytes
    CString extraAttributes;                    // 72: attributes not modelled, as written
};
struct FontRecord : ParseRecord
{
    FontAttributes font;
};

// "ul", "menu", "ol" (35, 47, 36).
enum : int { LF_COMPACT = 4 };
struct ListRecord : ParseRecord
{
    ~ListRecord() override;
    char* name = nullptr;     // 0
    int flags = 0;            // 4: LF_COMPACT
    int listWord = 0;         // 8: always 0
    char* typeText = nullptr; // 12: the TYPE attribute as written
    int numberingType = 0;    // 16: 1 "a", 2 "A", 3 "i", 4 "I", 0 otherwise
    int start = 1;            // 20
    char* extraAttributes = nullptr;
};

// "li" (37).
struct ListItemRecord : ParseRecord
{
    ~ListItemRecord() override;
    char* name = nullptr;          // 0
    int numberingType = 0;         // 4: as for a list
    int value = 0;                 // 8: the VALUE attribute, 0 when not given
    char* attributeText = nullptr; // 12: every attribute of the tag as written (leading blank kept)
    // The page's end tag follows the content with no blank between ("x</li>"): a list shown
    // in a line (by its style sheet) has no blank there.
    bool tightEnd = false;
};

// "img", "image" (49, 50), and the picture of an image input.
struct ImageRecord : ParseRecord
{
    ~ImageRecord() override;
    int align = HV_NONE;
    char* src = nullptr;
    char* usemap = nullptr;
    int ismap = 0;
    char* alt = nullptr;
    int hspace = -1; // -1 = not given
    int vspace = -1; // -1 = not given
    int border = -1; // -1 = not given
    int width = 0;   // 0 = not given
    int height = 0;  // 0 = not given
    char* name = nullptr;
    char* extraAttributes = nullptr;
};

// "hr" (60): the five words of the rule.
struct RuleRecord : ParseRecord
{
    int size = 0; // 0 = not given
    int noShade = 0;
    int widthKind = HU_NONE;
    int width = 0;
    int align = HV_NONE;
    std::string extraAttributes; // attributes not modelled, as written
};

// "br" (61).
struct BreakRecord : ParseRecord
{
    int clear = HV_NONE;         // 0: HV_LEFT, HV_RIGHT, HV_ALL
    std::string extraAttributes; // attributes not modelled, as written
};

// "form" (69).
struct FormRecord : ParseRecord
{
    ~FormRecord() override;
    char* name = nullptr;
    char* action = nullptr;
    char* method = nullptr;
    char* target = nullptr;
    char* extraAttributes = nullptr;
};

// "input" (68). Types as the tree builder sorts them; a type it does not model (button, and any
// type this parser does not know) comes as an unlisted tag so that it is written back unchanged.
enum : int {
    IT_TEXT = 1,
    IT_IMAGE = 6,
    IT_CHECKBOX = 8,
    IT_RADIO = 9,
    IT_SUBMIT = 12,
    IT_RESET = 13,
    IT_PASSWORD = 14,
    IT_HIDDEN = 15,
    IT_FILE = 16,
};
struct InputRecord : ParseRecord
{
    ~InputRecord() override;
    char* name = nullptr;  // 0
    int type = IT_TEXT;    // 4
    int size = 0;          // 8: 0 = not given
    int maxLength = 0;     // 12: 0 = not given
    char* value = nullptr; // 16: the value, and the label of a push button
    int checked = 0;
    int disabled = 0;
    ImageRecord* image = nullptr; // the picture of an image input, else null
    char* extraAttributes = nullptr;
};

// "select" (65); its options are its children.
struct SelectRecord : ParseRecord
{
    ~SelectRecord() override;
    char* name = nullptr; // 0
    int multiple = 0;     // 4
    int disabled = 0;     // 8
    int16_t size = 0;     // 14: visible rows, 0 = not given
    char* extraAttributes = nullptr;
};

// "option" (66); its text is its children.
struct OptionRecord : ParseRecord
{
    ~OptionRecord() override;
    int selected = 0;      // 0
    int disabled = 0;      // 4: the option's second flag
    int unused = 0;        // 8
    char* value = nullptr; // 12: null when not given
};

// "textarea" (67); its text is its one text child, line breaks as LF.
struct TextAreaRecord : ParseRecord
{
    ~TextAreaRecord() override;
    char* name = nullptr;
    int rows = 0; // 0 = not given
    int cols = 0; // 0 = not given
    int disabled = 0;
    char* extraAttributes = nullptr;
};

// "table" (74); rows, cells and caption are its children.
struct TableRecord : ParseRecord
{
    ~TableRecord() override;
    char* name = nullptr;
    int border = -1;     // -1 = not given; a bare BORDER gives 1
    int cellPadding = 1; // 1 when not given
    int cellSpacing = 2; // 2 when not given
    COLORREF bgColor = static_cast<COLORREF>(-1);
    int align = HV_NONE;
    int width = 0;
    int widthUnit = HU_NONE;
    int height = 0; // 0 = not given
    int wrap = 1;   // 0 for "nowrap"
    char* extraAttributes = nullptr;
    std::string sectionEnd; // section tags after the last row ("</tbody>"), as written
};

// "tr" (76).
struct RowRecord : ParseRecord
{
    ~RowRecord() override;
    char* name = nullptr;
    int align = HV_NONE;
    int valign = HV_NONE;
    int height = -1; // -1 = not given
    int wrap = 1;
    COLORREF bgColor = static_cast<COLORREF>(-1);
    char* extraAttributes = nullptr;
    std::string sectionBefore; // section tags before the row ("<thead>", "</thead><tbody>"), as written
};

// "td", "th" (77, 75); the cell's content is its children.
struct CellRecord : ParseRecord
{
    ~CellRecord() override;
    char* name = nullptr;
    int align = HV_NONE;
    int valign = HV_NONE;
    int wrap = 1;
    int height = -1; // -1 = not given
    COLORREF bgColor = static_cast<COLORREF>(-1);
    int width = 0;
    int widthUnit = HU_NONE;
    int rowSpan = 1;
    int colSpan = 1;
    char* extraAttributes = nullptr;
};

// "caption" (41); its content is also its children.
struct CaptionRecord : ParseRecord
{
    ~CaptionRecord() override;
    int align = HV_NONE;  // HV_TOP, HV_BOTTOM, HV_CENTER
    char* text = nullptr; // the caption's text, white space collapsed and trimmed
    // Its content as the page wrote it (links, ids, formats), blanks at its ends trimmed, and
    // the attributes of its tag but the alignment.
    char* markup = nullptr;
    char* extraAttributes = nullptr;
};

// "body" (80): the seven words of the body record.
struct BodyRecord : ParseRecord
{
    ~BodyRecord() override;
    char* background = nullptr;
    COLORREF bgColor = static_cast<COLORREF>(-1);
    COLORREF text = static_cast<COLORREF>(-1);
    COLORREF link = static_cast<COLORREF>(-1);
    COLORREF alink = static_cast<COLORREF>(-1);
    COLORREF vlink = static_cast<COLORREF>(-1);
    char* extraAttributes = nullptr; // null when every attribute was modelled
};

// "applet" (95): ten words.
struct AppletRecord : ParseRecord
{
    ~AppletRecord() override;
    char* codebase = nullptr;
    char* code = nullptr;
    char* name = nullptr;
    char* alt = nullptr;
    int align = HV_NONE;
    int width = 0;
    int height = 0;
    int hspace = 0;
    int vspace = 0;
    char* extraAttributes = nullptr;
};

// "param" (100).
struct ParamRecord : ParseRecord
{
    ~ParamRecord() override;
    char* name = nullptr;  // 0
    char* value = nullptr; // 4
};

// "map" (101).
struct MapRecord : ParseRecord
{
    ~MapRecord() override;
    char* name = nullptr; // 0
};

// "area" (102).
struct AreaRecord : ParseRecord
{
    ~AreaRecord() override;
    char* shape = nullptr;  // 0: as written; null when not given
    char* href = nullptr;   // 4
    char* coords = nullptr; // 8
    char* alt = nullptr;    // 12
};

// "frameset" (91); frames and nested framesets are its children.
struct FramesetRecord : ParseRecord
{
    ~FramesetRecord() override;
    int orientation = 0;   // 0 rows, 1 columns
    char* sizes = nullptr; // the rows or cols text
    char* extraAttributes = nullptr;
};

// "frame" (90).
struct FrameRecord : ParseRecord
{
    ~FrameRecord() override;
    char* src = nullptr;
    char* name = nullptr;
    int scrolling = 2;    // 0 no, 1 yes, 2 auto
    int resizable = 1;    // 0 for "noresize"
    int marginWidth = -1; // the two further words; -1 when not given (0 is a margin of its own)
    int marginHeight = -1;
    int container = 0; // 1 when the frame carries the vzkcontainer attribute
    char* extraAttributes = nullptr;
};

// The head of the page, held by the parser object after a parse.
struct MetaRecord
{
    MetaRecord() = default;
    MetaRecord(const MetaRecord&) = delete;
    MetaRecord& operator=(const MetaRecord&) = delete;
    ~MetaRecord();
    char* httpEquiv = nullptr;       // 0
    char* name = nullptr;            // 4
    char* content = nullptr;         // 8
    char* charset = nullptr;         // the charset attribute, or null
    char* extraAttributes = nullptr; // the other attributes, as written (" data-x=\"1\""), or null
    MetaRecord* next = nullptr;      // 12
};
struct HeadRecord
{
    HeadRecord() = default;
    HeadRecord(const HeadRecord&) = delete;
    HeadRecord& operator=(const HeadRecord&) = delete;
    ~HeadRecord();
    char* title = nullptr;           // 0: null when the page has no title
    MetaRecord* firstMeta = nullptr; // 60: in the page's order
    char* doctype = nullptr;         // the page's document type declaration as written ("<!DOCTYPE ...>")
    char* headTag = nullptr;         // the page's "head" tag as written, when it carries attributes
    bool htmlTag = false;            // the page has its own html tag (the root node holds it)
};
