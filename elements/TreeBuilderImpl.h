#pragma once
// The tree builder's walk, shared by the files of its jobs: the text, the blocks and the walk
// itself (TreeBuilder.cpp), what single tags do (TreeBuilderTags.cpp) and how the cursor moves
// (TreeBuilderCursor.cpp). Only they include it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "elements/TreeBuilder.h"
#include "platform/core/CString.h"

class CComposite;
class CElement;

namespace treebuilder {

// Containers nest no deeper: a page of endless open tags is built flat below this.
constexpr int kMaxNesting = 200;

// The text of a passed-through tag: as written; a tag the parser supplied itself has none.
CString PassThroughText(const ParseNode& node);
// Block-level tags that end an open paragraph (the inline form controls do not).
bool ClosesParagraph(int code);
// An open list (bulleted or numbered) as the cursor.
bool IsListCursor(const CComposite* cursor);
// Raw-text elements: the text that follows their start tag is written back unchanged.
bool IsRawTextTag(const CString& tagText);
int Depth(const CHtmlNode* node);

class CBuilder
{
public:
    CBuilder(CHTMLDoc& page, CComposite*& cursor, CParseState& state) : m_page(page), m_cursor(cursor), m_state(state)
    {
    }

    // The entry of a node; true when its children are not to be walked.
    bool Enter(ParseNode& node);
    void Exit(ParseNode& node);

private:
    void Append(CHtmlNode* element);
    void Named(CHtmlNode* element);
    // Adds a leaf to the container that takes inline content.
    void AddInline(CHtmlNode* element);
    // With the character formats open around the tag: they are written around it.
    void AddUnknown(const CString& text, bool endTag, std::uint32_t attributes = 0, bool blankBefore = false);
    void BuildText(const ParseNode& node);
    void Block(ParseNode& node);
    void BlockEnd();
    void BuildAnchor(ParseNode& node);
    void List(ParseNode& node, bool ordered);
    void ListItem(ParseNode& node);
    void CloseNearest(std::uint32_t code);
    void Center(const ParseNode& node);
    void Applet(ParseNode& node);
    void AppletEnd();
    void Area(const ParseNode& node);
    bool PassThrough(ParseNode& node);
    // What the entry of a node does, by the kind of node.
    void UnlistedTag(const ParseNode& node);
    void AnchorEnd(const ParseNode& node);
    void BlockQuoteTag(const ParseNode& node);
    void Body(const ParseNode& node);
    void Font(const ParseNode& node);
    void FontEnd(const ParseNode& node);
    void Map(const ParseNode& node);
    bool Table(ParseNode& node);
    void CloseOpenParagraph();
    // A character format tag's start or end.
    void FormatTag(int code);
    // Gives the leaf the formats the page opened inside its font and those it closed and opened
    // again right before it; the next leaf starts afresh.
    void NoteFormatPlaces(CElement& leaf);

    CHTMLDoc& m_page;
    CComposite*& m_cursor;
    CParseState& m_state;
    bool m_bRawTextNext = false;
    std::vector<const ParseNode*> m_keptLinkEnds; // end nodes of links kept as tags around blocks
    std::vector<const ParseNode*> m_keptFontEnds; // and of fonts kept so
    const ParseNode* m_pBuiltTable = nullptr;     // its subtree went into the table element
    // The open link with an address and how many fonts were open when it began: a browser draws
    // a link in the link colour, whatever colour a font around the link gives.
    const CHtmlNode* m_pLink = nullptr;
    size_t m_nFontsAtLink = 0;
    // How many fonts were open when the preformatted block being built began (none open: the
    // largest size): a browser draws the block in its own fixed face, whatever face they give.
    size_t m_nFontsAtPre = static_cast<size_t>(-1);
    bool FaceOutsidePre() const
    {
        return m_nFontsAtPre != static_cast<size_t>(-1) && m_state.m_fontStack.size() <= m_nFontsAtPre;
    }
    bool InLinkWithoutOwnFont(const CComposite* container) const;
};

} // namespace treebuilder
