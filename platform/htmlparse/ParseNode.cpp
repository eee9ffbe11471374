/*
 * Takes parse trees apart and makes the text copies they hold. Freeing a node deletes its record,
 * whose destructor gives back the texts and any nested record it owns. Whole chains go through
 * FreeParseSubtree, which uses the single-node free for each step. The head hangs from the parser
 * object instead of a node, so it is freed by a path of its own.
 */
#include "platform/htmlparse/ParseNode.h"

#include <cstring>
#include <vector>

#include "platform/htmlparse/HtmlParser.h"

// Virtual, so that deleting a node's record through this base runs the destructor of the actual
// tag record and its texts go too.
ParseRecord::~ParseRecord() = default;

ParseNode* ParentOf(const ParseNode* node)
{
    // For a third child the loop steps back twice, and the first child's link is then the parent.
    // The cost grows with the number of earlier siblings.
    while (node && !node->hangsFromFirstChild)
        node = node->link;
    return node ? node->link : nullptr;
}

TextRecord::~TextRecord()
{
    FreeParserBlock(otherText);
    FreeParserBlock(text);
    FreeParserBlock(entities);
}
UnlistedTagRecord::~UnlistedTagRecord()
{
    FreeParserBlock(text);
}
CommentRecord::~CommentRecord()
{
    FreeParserBlock(text);
    FreeParserBlock(tagName);
}
LinkRecord::~LinkRecord()
{
    for (char* t : {href, rel, title, rev, target, methods})
        FreeParserBlock(t);
}
// Code that takes a text over from a record must null the field, or the block is freed twice.
AnchorRecord::~AnchorRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
    delete link;
}
BlockRecord::~BlockRecord()
{
    for (char* t : {name, followingText, extraAttributes})
        FreeParserBlock(t);
}
PreRecord::~PreRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
}
ListRecord::~ListRecord()
{
    for (char* t : {name, typeText, extraAttributes})
        FreeParserBlock(t);
}
ListItemRecord::~ListItemRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(attributeText);
}
ImageRecord::~ImageRecord()
{
    for (char* t : {src, usemap, alt, name, extraAttributes})
        FreeParserBlock(t);
}
FormRecord::~FormRecord()
{
    for (char* t : {name, action, method, target, extraAttributes})
        FreeParserBlock(t);
}
InputRecord::~InputRecord()
{
    for (char* t : {name, value, extraAttributes})
        FreeParserBlock(t);
    // The picture hangs from this record and not from a node, so nothing that walks the tree would
    // free it.
    delete image;
}
SelectRecord::~SelectRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
}
OptionRecord::~OptionRecord()
{
    FreeParserBlock(value);
}
TextAreaRecord::~TextAreaRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
}
TableRecord::~TableRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
}
RowRecord::~RowRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
}
CellRecord::~CellRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(extraAttributes);
}
CaptionRecord::~CaptionRecord()
{
    FreeParserBlock(text);
    FreeParserBlock(markup);
    FreeParserBlock(extraAttributes);
}
BodyRecord::~BodyRecord()
{
    FreeParserBlock(background);
    FreeParserBlock(extraAttributes);
}
AppletRecord::~AppletRecord()
{
    for (char* t : {codebase, code, name, alt, extraAttributes})
        FreeParserBlock(t);
}
ParamRecord::~ParamRecord()
{
    FreeParserBlock(name);
    FreeParserBlock(value);
}
MapRecord::~MapRecord()
{
    FreeParserBlock(name);
}
AreaRecord::~AreaRecord()
{
    for (char* t : {shape, href, coords, alt})
        FreeParserBlock(t);
}
FramesetRecord::~FramesetRecord()
{
    FreeParserBlock(sizes);
    FreeParserBlock(extraAttributes);
}
FrameRecord::~FrameRecord()
{
    for (char* t : {src, name, extraAttributes})
        FreeParserBlock(t);
}
MetaRecord::~MetaRecord()
{
    for (char* t : {httpEquiv, name, content, charset, extraAttributes})
        FreeParserBlock(t);
}
HeadRecord::~HeadRecord()
{
    FreeParserBlock(title);
    FreeParserBlock(doctype);
    FreeParserBlock(headTag);
    while (firstMeta) {
        // Read before the delete, since a MetaRecord does not free its successor and its memory is
        // gone afterwards.
        MetaRecord* next = firstMeta->next;
        delete firstMeta;
        firstMeta = next;
    }
}

char* NewParserText(const char* text, size_t length)
{
    if (!text) return nullptr;
    // One byte more for the terminator: a length of 3 takes 4 bytes. The source needs no
    // terminator, so a slice of the page can be copied, and length 0 gives an empty text, distinct
    // from null.
    auto* copy = static_cast<char*>(AllocateParseBlock(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* NewParserText(const char* text)
{
    return text ? NewParserText(text, std::strlen(text)) : nullptr;
}

// The overload follows the pointer's static type. A head passed as char* would skip its destructor
// and reach the wrong allocator.
void FreeParserBlock(char* text)
{
    FreeParseBlock(text);
}
void FreeParserBlock(HeadRecord* head)
{
    delete head;
}
void FreeParserBlock(HtmlParser* parser)
{
    if (!parser) return;
    delete parser->head;
    delete parser;
}

// Children and neighbours are left alone, so pointers to this node elsewhere must be cleared by
// the caller.
void FreeParseNode(ParseNode* node)
{
    if (!node) return;
    delete node->record;
    delete node;
}

// Frees the later siblings of `first` as well as everything below. With A holding B and C, and D
// after A, the order is A, B, C, D.
void FreeParseSubtree(ParseNode* first)
{
    // Iterative, so that a deep or long tree cannot exhaust the stack: before a node with
    // children is freed, its next sibling waits on a list of its own while the children go first.
    // Each node is touched once.
    std::vector<ParseNode*> pending;
    ParseNode* node = first;
    while (node || !pending.empty()) {
        if (!node) {
            node = pending.back();
            pending.pop_back();
        }
        ParseNode* next = node->next;
        if (node->firstChild) {
            if (next) pending.push_back(next);
            next = node->firstChild;
            node->firstChild = nullptr;
        }
        FreeParseNode(node);
        node = next;
    }
}
