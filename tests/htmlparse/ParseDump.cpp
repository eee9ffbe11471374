/*
 * Turns the result of parsing a page into text that tests can compare, and checks that the tree's
 * nodes are linked correctly. ParsedPage runs the parser on construction and owns the tree, the
 * head items and the parser block until it is destroyed. For a dump, DumpInto walks the tree and
 * Describe writes one line per node, using Line to leave out attributes that hold their default,
 * so expected texts stay short. CheckParseLinks walks the same tree separately and returns a list
 * of problems, empty when the links are sound.
 */
#include "ParseDump.h"

#include <cstdio>
#include <sstream>

namespace {

// A null pointer gives the bare word null, which keeps it apart from an empty string, shown as two
// quotes. Line breaks are escaped, so a node always stays on one line of the dump.
std::string Quoted(const char* text)
{
    if (!text) return "null";
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        // Plain char may be signed. Without this cast a byte such as 0xE9 would be negative and be
        // printed with its sign extended, instead of as \xE9.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"')
            out += "\\\"";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

const char* NameOf(int code)
{
    switch (code) {
    case HC_FRAME: return "frame";
    case HC_FRAMESET: return "frameset";
    case HC_COMMENT: return "comment";
    default: break;
    }
    // Takes positive codes only; callers negate the code of an end node first. The three names
    // above are answered before the table is searched, and in the table the first row with the
    // code wins.
    for (const ParserTagTableRow& row : kHtmlTagTable)
        if (row.code == code) return row.name;
    return "?";
}

// Collects the text of one node. Each method writes its own leading space together with the key,
// so an omitted attribute leaves no trace.
struct Line
{
    std::ostringstream out;
    void Text(const char* key, const char* value)
    {
        // Null means the attribute is absent and prints nothing, while an empty value still prints
        // as key="".
        if (value) out << ' ' << key << '=' << Quoted(value);
    }
    // absent is the value that stands for "nothing to report". With an absent value of -1, a
    // border of 0 prints " border=0" and a border of -1 prints nothing.
    void Int(const char* key, long value, long absent)
    {
        if (value != absent) out << ' ' << key << '=' << value;
    }
    void Color(const char* key, COLORREF value)
    {
        // All bits set means no colour was recorded. Other values are printed as stored, in at
        // least six hex digits, without reordering their bytes.
        if (value == static_cast<COLORREF>(-1)) return;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(value));
        out << ' ' << key << '=' << hex;
    }
};

// Shared by both image codes and by the picture inside an input record, so all of them list their
// attributes in the same order.
void DescribeImage(Line& l, const ImageRecord* r)
{
    l.Text("src", r->src);
    l.Int("align", r->align, 0);
    l.Text("usemap", r->usemap);
    l.Int("ismap", r->ismap, 0);
    l.Text("alt", r->alt);
    // Spacing and border use -1 for "not given", so an explicit 0 shows up. For width and height 0
    // itself is the default and is left out.
    l.Int("hspace", r->hspace, -1);
    l.Int("vspace", r->vspace, -1);
    l.Int("border", r->border, -1);
    l.Int("width", r->width, 0);
    l.Int("height", r->height, 0);
    l.Text("name", r->name);
    l.Text("extra", r->extraAttributes);
}

// Text, unlisted tags and end nodes are finished before the switch, because they need neither a
// table name nor an attribute list. The casts rely on a node's code telling the true type of its
// record.
std::string Describe(const ParseNode* node)
{
    Line l;
    int code = node->code;
    const ParseRecord* rec = node->record;
    if (code == HC_TEXT) {
        auto* r = static_cast<const TextRecord*>(rec);
        // A text node without a record prints as "text null", so the broken node appears in the
        // dump instead of stopping the test program.
        l.out << "text " << Quoted(r ? r->text : nullptr);
        if (r) {
            // The styles are spread over three fields and printed in this fixed order, whatever
            // the order of the tags in the page: bold and italic together always give " b i".
            if (r->phraseStyle & TS_BOLD) l.out << " b";
            if (r->phraseStyle & TS_ITALIC) l.out << " i";
            if (r->phraseStyle & TS_EMPHASIS) l.out << " em";
            if (r->phraseStyle & TS_STRONG) l.out << " strong";
            if (r->strikeStyle & TS_STRIKE) l.out << " strike";
            if (r->lineStyle & TS_BLINK) l.out << " blink";
            if (r->lineStyle & TS_TELETYPE) l.out << " tt";
            if (r->lineStyle & TS_SUPER) l.out << " sup";
            if (r->lineStyle & TS_SUB) l.out << " sub";
            if (r->lineStyle & TS_UNDERLINE) l.out << " u";
            if (r->spaceEntity) l.out << " nbsp";
        }
        return l.out.str();
    }
    if (code == HC_UNLISTED) {
        auto* r = static_cast<const UnlistedTagRecord*>(rec);
        l.out << "unlisted " << (r && r->endTag ? "/" : "") << Quoted(r ? r->text : nullptr);
        return l.out.str();
    }
    // The code is negated to find the name, so the end of an anchor prints as "/a". An end node
    // should have no record; the extra word makes any comparison fail if one turns up.
    if (code < 0) {
        l.out << "/" << NameOf(-code);
        if (rec) l.out << " RECORD";
        return l.out.str();
    }
    l.out << NameOf(code);
    if (!rec) return l.out.str();
    switch (code) {
    case HC_COMMENT: {
        auto* r = static_cast<const CommentRecord*>(rec);
        l.out << ' ' << Quoted(r->text);
        l.Text("tagname", r->tagName);
        break;
    }
    case HC_A: {
        auto* r = static_cast<const AnchorRecord*>(rec);
        l.Text("name", r->name);
        l.Text("extra", r->extraAttributes);
        // An anchor without a link record shows only its name and leftover attributes.
        if (r->link) {
            l.Text("href", r->link->href);
            l.Text("rel", r->link->rel);
            l.Text("title", r->link->title);
            l.Text("rev", r->link->rev);
            l.Text("target", r->link->target);
            l.Text("methods", r->link->methods);
        }
        break;
    }
    case HC_P:
    case HC_H1:
    case HC_H2:
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_ADDRESS: {
        auto* r = static_cast<const BlockRecord*>(rec);
        l.Text("name", r->name);
        l.Int("align", r->align, 0);
        // wrapGiven decides whether the value is shown. The -99 is only there so that ordinary
        // values, 0 included, are printed.
        if (r->wrapGiven) l.Int("wrap", r->wrap, -99);
        l.Text("following", r->followingText);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_PRE: {
        auto* r = static_cast<const PreRecord*>(rec);
        l.Text("name", r->name);
        l.Int("width", r->width, 0);
        l.Int("align", r->align, 0);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_FONT: {
        auto* r = static_cast<const FontRecord*>(rec);
        // A relative size of 2 prints " size=+2 relative" and one of -1 prints " size=-1
        // relative". A size of 0 is left out, though the word relative can still follow.
        if (r->font.size) l.out << " size=" << (r->font.relative && r->font.size > 0 ? "+" : "") << r->font.size;
        if (r->font.relative) l.out << " relative";
        l.Color("color", r->font.color);
        // "Default" is what the record holds when no face is to be reported. Going through
        // std::string compares the characters rather than the addresses.
        if (std::string(r->font.face) != "Default") l.Text("face", r->font.face);
        if (!r->font.extraAttributes.IsEmpty()) l.Text("extra", r->font.extraAttributes);
        break;
    }
    case HC_UL:
    case HC_OL:
    case HC_MENU: {
        auto* r = static_cast<const ListRecord*>(rec);
        l.Text("name", r->name);
        l.Int("flags", r->flags, 0);
        l.Text("type", r->typeText);
        l.Int("numbering", r->numberingType, 0);
        l.Int("start", r->start, 1);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_LI: {
        auto* r = static_cast<const ListItemRecord*>(rec);
        l.Text("name", r->name);
        l.Int("numbering", r->numberingType, 0);
        l.Int("value", r->value, 0);
        l.Text("attributes", r->attributeText);
        l.Int("tight", r->tightEnd, 0);
        break;
    }
    // tagText is a member of the base record, so no cast is needed here.
    case HC_BLOCKQUOTE: l.Text("tag", rec->tagText.c_str()); break;
    case HC_IMG:
    case HC_IMAGE: DescribeImage(l, static_cast<const ImageRecord*>(rec)); break;
    case HC_HR: {
        auto* r = static_cast<const RuleRecord*>(rec);
        l.Int("size", r->size, 0);
        l.Int("noshade", r->noShade, 0);
        l.Int("widthkind", r->widthKind, 0);
        l.Int("width", r->width, 0);
        l.Int("align", r->align, 0);
        break;
    }
    case HC_BR: l.Int("clear", static_cast<const BreakRecord*>(rec)->clear, 0); break;
    case HC_FORM: {
        auto* r = static_cast<const FormRecord*>(rec);
        l.Text("name", r->name);
        l.Text("action", r->action);
        l.Text("method", r->method);
        l.Text("target", r->target);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_INPUT: {
        auto* r = static_cast<const InputRecord*>(rec);
        // As with -99 elsewhere, this makes the type print even when it is 0.
        l.Int("type", r->type, -99);
        l.Text("name", r->name);
        l.Int("size", r->size, 0);
        l.Int("maxlength", r->maxLength, 0);
        l.Text("value", r->value);
        l.Int("checked", r->checked, 0);
        l.Int("disabled", r->disabled, 0);
        l.Text("extra", r->extraAttributes);
        // The picture gets a Line of its own, whose text already begins with a space. One with
        // only a src to report therefore reads " image{ src="a.gif" }".
        if (r->image) {
            l.out << " image{";
            Line inner;
            DescribeImage(inner, r->image);
            l.out << inner.out.str() << " }";
        }
        break;
    }
    case HC_SELECT: {
        auto* r = static_cast<const SelectRecord*>(rec);
        l.Text("name", r->name);
        l.Int("multiple", r->multiple, 0);
        l.Int("disabled", r->disabled, 0);
        l.Int("size", r->size, 0);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_OPTION: {
        auto* r = static_cast<const OptionRecord*>(rec);
        l.Int("selected", r->selected, 0);
        l.Int("disabled", r->disabled, 0);
        l.Text("value", r->value);
        break;
    }
    case HC_TEXTAREA: {
        auto* r = static_cast<const TextAreaRecord*>(rec);
        l.Text("name", r->name);
        l.Int("rows", r->rows, 0);
        l.Int("cols", r->cols, 0);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_TABLE: {
        auto* r = static_cast<const TableRecord*>(rec);
        l.Text("name", r->name);
        l.Int("border", r->border, -1);
        // The third arguments are the values a table has when nothing is said: padding 1 and
        // spacing 2 are omitted, while an explicit 0 for either is shown.
        l.Int("cellpadding", r->cellPadding, 1);
        l.Int("cellspacing", r->cellSpacing, 2);
        l.Color("bgcolor", r->bgColor);
        l.Int("align", r->align, 0);
        l.Int("width", r->width, 0);
        l.Int("unit", r->widthUnit, 0);
        l.Int("height", r->height, 0);
        l.Int("wrap", r->wrap, 1);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_TR: {
        auto* r = static_cast<const RowRecord*>(rec);
        l.Text("name", r->name);
        l.Int("align", r->align, 0);
        l.Int("valign", r->valign, 0);
        l.Int("height", r->height, -1);
        l.Int("wrap", r->wrap, 1);
        l.Color("bgcolor", r->bgColor);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_TD:
    case HC_TH: {
        auto* r = static_cast<const CellRecord*>(rec);
        l.Text("name", r->name);
        l.Int("align", r->align, 0);
        l.Int("valign", r->valign, 0);
        l.Int("wrap", r->wrap, 1);
        l.Int("height", r->height, -1);
        l.Color("bgcolor", r->bgColor);
        l.Int("width", r->width, 0);
        l.Int("unit", r->widthUnit, 0);
        // A cell spanning one row and one column is the normal case and prints neither number.
        l.Int("rowspan", r->rowSpan, 1);
        l.Int("colspan", r->colSpan, 1);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_CAPTION: {
        auto* r = static_cast<const CaptionRecord*>(rec);
        l.Int("align", r->align, 0);
        l.Text("text", r->text);
        break;
    }
    case HC_BODY: {
        auto* r = static_cast<const BodyRecord*>(rec);
        l.Text("background", r->background);
        l.Color("bgcolor", r->bgColor);
        l.Color("text", r->text);
        l.Color("link", r->link);
        l.Color("alink", r->alink);
        l.Color("vlink", r->vlink);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_APPLET: {
        auto* r = static_cast<const AppletRecord*>(rec);
        l.Text("codebase", r->codebase);
        l.Text("code", r->code);
        l.Text("name", r->name);
        l.Text("alt", r->alt);
        l.Int("align", r->align, 0);
        l.Int("width", r->width, 0);
        l.Int("height", r->height, 0);
        l.Int("hspace", r->hspace, 0);
        l.Int("vspace", r->vspace, 0);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_PARAM: {
        auto* r = static_cast<const ParamRecord*>(rec);
        l.Text("name", r->name);
        l.Text("value", r->value);
        break;
    }
    case HC_MAP: l.Text("name", static_cast<const MapRecord*>(rec)->name); break;
    case HC_AREA: {
        auto* r = static_cast<const AreaRecord*>(rec);
        l.Text("shape", r->shape);
        l.Text("href", r->href);
        l.Text("coords", r->coords);
        l.Text("alt", r->alt);
        break;
    }
    case HC_FRAMESET: {
        auto* r = static_cast<const FramesetRecord*>(rec);
        // Orientation is shown even when it is 0, so a plain frameset dumps as "frameset
        // orientation=0".
        l.Int("orientation", r->orientation, -99);
        l.Text("sizes", r->sizes);
        l.Text("extra", r->extraAttributes);
        break;
    }
    case HC_FRAME: {
        auto* r = static_cast<const FrameRecord*>(rec);
        l.Text("src", r->src);
        l.Text("name", r->name);
        l.Int("scrolling", r->scrolling, 2);
        l.Int("resizable", r->resizable, 1);
        l.Int("marginwidth", r->marginWidth, -1);
        l.Int("marginheight", r->marginHeight, -1);
        l.Int("container", r->container, 0);
        l.Text("extra", r->extraAttributes);
        break;
    }
    // Uses the same record type as an unlisted tag, but is a listed code, so it prints its table
    // name followed by the text.
    case HC_LIT: {
        auto* r = static_cast<const UnlistedTagRecord*>(rec);
        l.out << ' ' << Quoted(r->text);
        break;
    }
    // A record on a code with no case of its own is still made visible, so it cannot slip through
    // a comparison unnoticed.
    default: l.out << " RECORD"; break;
    }
    return l.out.str();
}

void DumpInto(const ParseNode* node, int depth, std::string& out)
{
    // Iterative over siblings, recursive over children (pages in tests are shallow).
    for (; node; node = node->next) {
        // The indentation is two spaces per level, and ParsedPage::Body depends on exactly that
        // width.
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + Describe(node) + "\n";
        if (node->firstChild) DumpInto(node->firstChild, depth + 1, out);
    }
}

// The link field has two meanings. In a first child it points to the parent and
// hangsFromFirstChild is 1; in a later sibling it points to the sibling before it and the flag is
// 0. For a parent P with children A and B, A links to P and B links to A, and ParentOf must give P
// for both.
void CheckInto(const ParseNode* holder, const ParseNode* first, std::string& problems, int depth)
{
    const ParseNode* previous = nullptr;
    for (const ParseNode* node = first; node; node = node->next) {
        if (previous) {
            if (node->link != previous || node->hangsFromFirstChild != 0)
                problems += "bad sibling link at " + Describe(node) + "\n";
        } else if (holder) {
            if (node->link != holder || node->hangsFromFirstChild != 1)
                problems += "bad child link at " + Describe(node) + "\n";
            if (ParentOf(node) != holder) problems += "ParentOf wrong at " + Describe(node) + "\n";
        }
        if (holder && ParentOf(node) != holder) problems += "ParentOf wrong at " + Describe(node) + "\n";
        // The walk recurses once per level, so this limit bounds the stack used on very deep or
        // looping child links. The remaining siblings at that level are left unchecked.
        if (depth > 10000) {
            problems += "too deep\n";
            return;
        }
        if (node->firstChild) CheckInto(node, node->firstChild, problems, depth + 1);
        previous = node;
    }
}

} // namespace

// The root's own line comes first, at no indentation. A null root gives an empty string.
std::string DumpParseTree(const ParseNode* root)
{
    std::string out;
    DumpInto(root, 0, out);
    return out;
}

// Head items form a flat list, so only the next pointers are followed and nothing is indented.
std::string DumpHeadItems(const ParseNode* first)
{
    std::string out;
    for (const ParseNode* node = first; node; node = node->next)
        out += Describe(node) + "\n";
    return out;
}

// Missing fields are printed as null rather than skipped, so each meta line has three values in a
// fixed order: an entry with only a name and content begins "meta null".
std::string DumpHead(const HeadRecord* head)
{
    if (!head) return "no head\n";
    std::string out = "title " + Quoted(head->title) + "\n";
    for (const MetaRecord* meta = head->firstMeta; meta; meta = meta->next)
        out += "meta " + Quoted(meta->httpEquiv) + " " + Quoted(meta->name) + " " + Quoted(meta->content) + "\n";
    return out;
}

std::string CheckParseLinks(const ParseNode* root)
{
    std::string problems;
    // No tree means no problems are reported, so callers that need a tree must test for null
    // themselves.
    if (!root) return problems;
    // The root has neither a parent nor siblings. It is checked here because CheckInto, called
    // without a holder, has nothing to compare its link with.
    if (root->link || root->next) problems += "root has links\n";
    CheckInto(nullptr, root, problems, 0);
    return problems;
}

ParsedPage::ParsedPage(const std::string& bytes)
{
    parser = CreateParser(64);
    // The parser is reset before it is given the page. ParseBuffer then fills both pointers, which
    // the destructor later frees.
    ResetParser(parser, 0, 1);
    ParseBuffer(&root, &headItems, parser, bytes, kHtmlTagTable, kHtmlTagTableRows);
}

// The two trees and the parser block are released separately, so pointers into them must not be
// used once the page object is gone.
ParsedPage::~ParsedPage()
{
    FreeParseSubtree(root);
    FreeParseSubtree(headItems);
    FreeParserBlock(parser);
}

std::string ParsedPage::Body() const
{
    std::string tree = Tree();
    std::string out;
    std::istringstream in(tree);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {
            first = false;
            continue;
        }
        // Drops the root's line and takes two columns off the others, so "  p" becomes "p" and
        // expected texts start at the left margin. This relies on every later line being indented,
        // which holds because the root has no siblings, and on Quoted escaping line breaks inside
        // values.
        out += line.substr(2) + "\n";
    }
    return out;
}
