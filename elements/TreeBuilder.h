#pragma once
// The tree builder: one depth-first walk over the HTML parser's nodes that turns each into the
// page's elements, appending them at a cursor (the container that currently receives content)
// and keeping a small parse state (open list depths, alignment, the font-attribute stack, the
// centre flag).
//
// Tables, forms and framesets are built by the elements of their own libraries, reached through
// a factory the page carries. Without one (or when it declines a node) their tags pass through as
// unmodelled tags and their content is built as any other content, so that a page keeps them.

#include <cstdint>
#include <string>

#include "platform/core/CString.h"

class CComposite;
class CHtmlNode;
class CFileException;
class CHTMLDoc;
class CTString;
struct CParseState;
struct ParseNode;

class CElementFactory
{
public:
    virtual ~CElementFactory() = default;
    // The start of a node the factory may build (table, form, form controls, frameset, and their
    // parts). True when it took the node; `skipChildren` set when it consumed the subtree.
    virtual bool BuildForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state,
                             bool& skipChildren) = 0;
    // The exit of such a node (its end, for nodes that hold their content as children). True when
    // the factory handled it.
    virtual bool CloseForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state) = 0;
};

// Walks the tree of `first` and those of its next siblings with one builder (a script's text, a
// font's end around blocks belong to the tags before them), building under the cursor, which
// goes back to where it started when a sibling leaves it null. False
// only for a null cursor, a builder fault the user is to be told of ("Invalid List Pointer").
// A file error an element meets ends the walk (FileErrorText says which); the elements built so
// far stay, and the answer is true. Neither is shown here: `page` keeps the message (see
// CHTMLDoc::GetBuildMessages) for whoever loaded it to tell.
// The lower-case name of a tag the parser does not model, from its text ("DIV class=x": "div").
std::string TagNameOf(const char* text);

bool BuildElementTree(ParseNode* first, CHTMLDoc& page, CComposite*& cursor, CParseState& state);

// Marks the paragraphs a page, a table cell or a no-frames part was read with and that hold
// nothing, so that they are written empty again (a filled-in space would give each a line a
// browser does not show). Called once the container's tree is built.
void MarkParagraphsReadEmpty(CComposite& container);
// Removes the last child of `parent` when it is a block the page never gave content (see the
// definition for which stay).
// `next` is the block that arrives.
void DropEmptyBlockBefore(CComposite* parent, bool pageHasStyleSheet, const CHtmlNode* next);
// Whether a tag's text ("style", "link rel=stylesheet href=...") brings the page a style sheet.
bool IsStyleSheetTag(const char* text);

// "Error::" followed by what went wrong with the file: "Cannot Access file", "Directory is Full",
// "Cannot Access shared file", "Disk is Full ." or, for any other cause, "Cannot open file".
CString FileErrorText(const CFileException& problem);

// The container that takes inline content at the cursor (making a text block when needed).
CComposite* EnsureInlineContainer(CComposite*& cursor, CParseState& state, bool keepListCursor);
// Gives back the blank the page had right before inline content the builder puts into
// `container` (on a page with a style sheet): before the paragraph the content begins, or else in
// front of the content when it is a text run, where an element whose style keeps blanks shows it.
void KeepBlankBeforeInline(CComposite& container, CTString* run);
// When the cursor is a list of the type that ends empty but with attributes of its own, the list
// leaves the tree and the answer is the tags it was written with, as a tag the editor does not
// model (a page's script fills "<ul id=results></ul>" as the visitor searches; dropped, the
// list would be lost); the cursor moves to the list's parent. Otherwise null.
CHtmlNode* TakeEmptyListAsTags(CComposite*& cursor, std::uint32_t type);
// Closes the cursor container: empty containers up to the page are pruned.
void CloseCurrentContainer(CComposite*& cursor);

// The texts of a parsed subtree joined, with every LF as CR LF.
CString CollectParsedText(const ParseNode* subtree);
