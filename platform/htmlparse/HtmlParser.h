#pragma once
// The HTML parser the page editor reads pages with: a lenient reader of Windows-1252 bytes that
// gives the tree builder a tree of parse nodes (ParseNode.h), the page's head record and the list
// of comments and unlisted tags kept from the head. It is not a browser's tree builder: end tags
// of the tags that have them come as end nodes, unlisted tags come raw, and any byte sequence
// gives a tree (unclosed tags, stray "<", unquoted attributes, NUL bytes and cut-off files
// included).
//
// Shape of the tree. The root is the page's "html" tag (an unlisted tag whose text is "HTML" when
// the file has none). These tags hold their content as children: "a", "ul", "ol", "menu", "li",
// "blockquote", "note", "quote", "table", "tr", "td", "th", "caption", "select", "option",
// "textarea", "frameset", "noframes". Every other tag is a single node, and its end tag, for the
// tags below, an end node with the negated code after it: "p", "h1" to "h6", "address", "pre",
// "a" (after the closed anchor, also when it was closed by the tag that ended it), "font",
// "center", "form", "applet", "map" and the character styles. Head, title and meta tags and the
// end tags of "html", "head" and "body" give no node; title and meta go to the head record, and
// comments and unlisted tags between "<head>" and the page's first content to the kept head items.
// Character styles (b, i, em, strong, strike, blink, tt, sup, sub, u) are also carried by the
// parser itself into the style bytes of every text record inside them.
//
// Text. Entities are decoded into Windows-1252 bytes (named ones with their ";", numeric ones
// with or without it; one with no Windows-1252 character stays as written), because the text
// runs show and measure their bytes and the element writers encode "<", ">", '"' and the like
// again. "&nbsp;" becomes a plain blank that white-space handling never removes, and a text that
// is only such a blank is marked, so that the run writes it back as "&nbsp;". Outside "pre",
// blanks, tabs and line breaks collapse to one blank and are dropped at the start and end of a
// line; inside "pre" the bytes stay as in the file. NUL bytes are dropped. Text between the head
// tags is dropped, except comments and tags; script and style content that is one comment comes
// as that comment, any other as unread text.

#include <string>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/ParseNode.h"
#include "platform/htmlparse/TagTable.h"

struct HtmlParser
{
    int flags = 0;
    HeadRecord* head = nullptr; // the head of the last parse; freed with the parser unless taken
    // What the page's entities decode into (the page editor reads its pages into UTF-8).
    EntityDecoding entities = EntityDecoding::Windows1252;
};

// Status words of ParseFile.
enum : int { PS_OK = 0, PS_CANNOT_READ = 1, PS_BAD_ARGUMENTS = 2 };

// Whether a tag the parser does not model ("div", "dl", "iframe"...) breaks the line, for the
// handling of white space around it; the name in lower case.
bool IsBlockName(const std::string& name);
// Whether a browser closes an open paragraph at the start tag of this element, among those the
// parser keeps as tags (divisions, definition lists, sections, ...).
bool ClosesOpenParagraph(const std::string& name);

// A new parser object, or null when it cannot be had.
HtmlParser* CreateParser(int flags);

// Called once before each parse: forgets what the last parse left in the parser (its head record
// is freed unless the caller took it). The two words are the caller's usual (0, 1); no value
// changes what it does.
void ResetParser(HtmlParser* parser, int first, int second);

// Reads the page file and parses it. Fills *root with the tree (null when the file cannot be
// read), *headItems with the first kept head item (linked through `next`, null when none) and the
// parser's head record; *status gets a PS_ code. The work buffer of at least 256 bytes receives a
// short reason text when the file cannot be read. The tag table gives the names the parser
// knows and their codes (rowCount rows, normally kHtmlTagTableRows). The last word is the
// caller's usual 1. Answers TRUE when a tree was made.
BOOL ParseFile(ParseNode** root, ParseNode** headItems, HtmlParser* parser, const char* path, char* workBuffer,
               int* status, const ParserTagTableRow* table, int rowCount, int mode);

// As ParseFile, from bytes in memory (the insert-HTML path and tests).
BOOL ParseBuffer(ParseNode** root, ParseNode** headItems, HtmlParser* parser, const std::string& bytes,
                 const ParserTagTableRow* table, int rowCount);

// Frees one node and its record (not its children or siblings).
void FreeParseNode(ParseNode* node);

// Frees the node, every sibling that follows it and all their descendants.
void FreeParseSubtree(ParseNode* first);

// Frees one block the parser made: a text, a META record (its texts with it, not the next one),
// the head record (its title and whole META list with it), the parser object (with the head
// record it still holds).
void FreeParserBlock(char* text);
void FreeParserBlock(HeadRecord* head);
void FreeParserBlock(HtmlParser* parser);

// A copy of a text in a block of the parser's kind (freed with FreeParserBlock); null for null.
char* NewParserText(const char* text);
char* NewParserText(const char* text, size_t length);
