#include "elements/TreeBuilder.h"

#include "elements/TreeBuilderImpl.h"

#include "elements/Blocks.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/HTMLDoc.h"
#include "elements/PageLead.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/htmlparse/HtmlParser.h"
#include "platform/htmlparse/ParseNode.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using namespace ElementType;

std::string TagNameOf(const char* text)
{
    std::string name;
    for (const char* c = text; c && *c && !std::isspace(static_cast<unsigned char>(*c)) && *c != '/'; ++c)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name;
}

namespace treebuilder {

// The text of a passed-through tag: as written; a tag the parser supplied itself has none.
CString PassThroughText(const ParseNode& node)
{
    if (node.record) return CString(node.record->tagText);
    return node.code == HC_NOFRAMES ? CString("noframes") : CString();
}

// Block-level tags that end an open paragraph (the inline form controls do not).
bool ClosesParagraph(int code)
{
    switch (code) {
    case HC_TABLE:
    case HC_TR:
    case HC_TD:
    case HC_TH:
    case HC_CAPTION:
    case HC_FORM:
    case -HC_FORM:
    case HC_FRAMESET:
    case HC_NOFRAMES: return true;
    default: return false;
    }
}

// Raw-text elements: the text that follows their start tag is written back unchanged.
bool IsRawTextTag(const CString& tagText)
{
    static const char* const kNames[] = {"script", "style", "xmp", "listing", "plaintext", "template"};
    const std::string name = TagNameOf(tagText.c_str());
    for (const char* raw : kNames)
        if (name == raw) return true;
    return false;
}

int Depth(const CHtmlNode* node)
{
    int depth = 0;
    for (; node; node = node->GetParent())
        ++depth;
    return depth;
}

namespace {

// The tags whose content the parser gives as children and whose end the builder writes back
// itself when they pass through unmodelled.
const char* HeldTagName(int code)
{
    switch (code) {
    case HC_TABLE: return "table";
    case HC_TR: return "tr";
    case HC_TD: return "td";
    case HC_TH: return "th";
    case HC_CAPTION: return "caption";
    case HC_SELECT: return "select";
    case HC_OPTION: return "option";
    case HC_TEXTAREA: return "textarea";
    case HC_FRAMESET: return "frameset";
    case HC_NOFRAMES: return "noframes";
    default: return nullptr;
    }
}

bool IsPassThroughCode(int code)
{
    return HeldTagName(code) != nullptr || code == HC_FORM || code == -HC_FORM || code == HC_INPUT || code == HC_FRAME;
}

// The attribute bit of a character format tag's code, or 0.
std::uint32_t FormatBitOf(int code)
{
    switch (code) {
    case HC_STRIKE: return CElement::AttrStrike;
    case HC_U: return CElement::AttrUnderline;
    case HC_B: return CElement::AttrBold;
    case HC_I: return CElement::AttrItalic;
    case HC_SUP: return CElement::AttrSuperscript;
    case HC_SUB: return CElement::AttrSubscript;
    case HC_BLINK: return CElement::AttrBlink;
    case HC_TT: return CElement::AttrTeletype;
    case HC_STRONG: return CElement::AttrStrong;
    case HC_EM: return CElement::AttrEmphasis;
    default: return 0;
    }
}

int FormatIndex(std::uint32_t bit)
{
    int index = 0;
    while (bit > 1) {
        bit >>= 1;
        ++index;
    }
    return index;
}

} // namespace

bool CBuilder::InLinkWithoutOwnFont(const CComposite* container) const
{
    if (!m_pLink) return false;
    const CComposite* link =
        container->IsType(ElementType::Anchor) ? container : container->FindAncestor(ElementType::Anchor);
    return link == m_pLink && m_state.m_fontStack.size() <= m_nFontsAtLink;
}

void CBuilder::Append(CHtmlNode* element)
{
    // Containers nest no deeper than a page can sensibly hold (and the writers' recursion can
    // follow): past that, a container tag adds its content where the cursor stands.
    if (element->IsType(Composite) && !element->IsType(TextBlock) && Depth(m_cursor) >= kMaxNesting) {
        static_cast<CComposite*>(element)->DeleteAllChildren();
        element->FreeIfUnreferenced();
        return;
    }
    if (element->IsBlockLevel() && m_cursor && m_cursor->IsType(TextBlock) && m_cursor->GetParent() &&
        m_cursor->GetParent()->GetLastChild() == m_cursor) {
        // A block that arrives while a paragraph that never got content is open ("<p><ul>") ends
        // it as "<p></p><ul>" does: the paragraph goes, unless it sets the gap (see
        // DropEmptyBlockBefore).
        CComposite* parent = m_cursor->GetParent();
        const int count = parent->GetChildCount();
        DropEmptyBlockBefore(parent, m_state.m_bStyleSheet, element);
        if (parent->GetChildCount() != count) m_cursor = parent;
    }
    if (element->IsBlockLevel() && m_cursor) DropEmptyBlockBefore(m_cursor, m_state.m_bStyleSheet, element);
    element->AppendTo(m_cursor);
    if (!m_cursor) m_cursor = &m_page;
    Named(element);
}

void CBuilder::Named(CHtmlNode* element)
{
    // A name enters the page's list as its element enters the page.
    if (element->HasParent()) {
        CString name = element->GetName();
        if (!name.IsEmpty()) m_page.GetNameList().push_back(name);
    }
}

void CBuilder::FormatTag(int code)
{
    const std::uint32_t bit = FormatBitOf(code < 0 ? -code : code);
    if (!bit) return;
    int& open = m_state.m_formatTags[static_cast<size_t>(FormatIndex(bit))];
    if (code > 0) {
        if (open++ == 0 && (m_state.m_nFormatsClosed & bit)) m_state.m_nFormatsReopened |= bit;
    } else if (open > 0 && --open == 0)
        m_state.m_nFormatsClosed |= bit;
}

void CBuilder::NoteFormatPlaces(CElement& leaf)
{
    const std::uint32_t attributes = leaf.m_nAttributes;
    leaf.m_nReopenedAttributes = (attributes | CElement::FontTagReopened) & m_state.m_nFormatsReopened;
    m_state.m_nFormatsClosed = m_state.m_nFormatsReopened = 0;
    leaf.m_bOutsideFont = m_state.m_fontStack.empty();
    leaf.m_nInnerAttributes = 0;
    if (m_state.m_fontStack.empty() || m_state.m_formatTagsAtFont.size() != m_state.m_fontStack.size()) return;
    const std::array<int, 10>& atFont = m_state.m_formatTagsAtFont.back();
    for (size_t i = 0; i < atFont.size(); ++i)
        if ((attributes & (1u << i)) && m_state.m_formatTags[i] > atFont[i]) leaf.m_nInnerAttributes |= 1u << i;
}

void CBuilder::AddInline(CHtmlNode* element)
{
    if (element->IsType(Element)) NoteFormatPlaces(*static_cast<CElement*>(element));
    CComposite* container = EnsureInlineContainer(m_cursor, m_state, false);
    container->AddChild(element, nullptr);
    if (!element->HasParent())
        element->FreeIfUnreferenced();
    else
        Named(element);
}

void CBuilder::AddUnknown(const CString& text, bool endTag, std::uint32_t attributes, bool blankBefore)
{
    auto* unknown = new CUnknown(text, endTag);
    unknown->m_nAttributes = attributes;
    unknown->SetBlankBefore(blankBefore);
    AddInline(unknown);
}

void CBuilder::BuildText(const ParseNode& node)
{
    bool raw = m_bRawTextNext;
    m_bRawTextNext = false;
    CComposite* container = EnsureInlineContainer(m_cursor, m_state, false);
    m_state.m_nLastTagCode = 0;
    auto* record = dynamic_cast<const TextRecord*>(node.record);
    if (!record || !record->text || !*record->text) return;
    if (raw) {
        // Script and style content: written back byte for byte.
        auto* content = new CUnknown(WithLfLineEnds(record->text), false);
        content->m_bRaw = 1;
        container->AddChild(content, nullptr);
        return;
    }
    const FontAttributes* font = m_state.m_fontStack.empty() ? nullptr : &m_state.m_fontStack.back();
    FontAttributes fixedFace;
    if (font && FaceOutsidePre() && std::strcmp(font->face, "Default") != 0) {
        fixedFace = *font;
        std::strcpy(fixedFace.face, "Default");
        font = &fixedFace;
    }
    FontAttributes linkFont;
    if (font && font->color != static_cast<COLORREF>(-1) && InLinkWithoutOwnFont(container)) {
        linkFont = *font;
        linkFont.color = static_cast<COLORREF>(-1);
        font = &linkFont;
    }
    CTString* run = CTString::CTStringFromRecord(record, font);
    if (node.blankBefore && m_state.m_bStyleSheet) KeepBlankBeforeInline(*container, run);
    NoteFormatPlaces(*run);
    CComposite* block = container->IsType(TextBlock) ? container : container->FindAncestor(ElementType::TextBlock);
    if (!block || block->GetParaFormat() != 2) {
        container->AddChild(run, nullptr);
        if (!run->HasParent()) run->FreeIfUnreferenced();
        return;
    }
    // Preformatted text: one run per line, a line break between them.
    const CString text = run->GetText();
    int start = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        if (i > start) {
            auto* piece = static_cast<CTString*>(run->Clone());
            piece->KeepPart(start, i - start);
            container->AddChild(piece, nullptr);
        }
        container->AddChild(new CLineBrk(), nullptr);
        if (c == '\r' && i + 1 < text.GetLength() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.GetLength()) {
        auto* piece = static_cast<CTString*>(run->Clone());
        piece->KeepPart(start, text.GetLength() - start);
        container->AddChild(piece, nullptr);
    }
    run->FreeIfUnreferenced();
}

void CBuilder::Block(ParseNode& node)
{
    m_state.m_nLastTagCode = node.code;
    int parserAlign = HV_NONE;
    if (auto* block = dynamic_cast<const BlockRecord*>(node.record))
        parserAlign = block->align;
    else if (auto* pre = dynamic_cast<const PreRecord*>(node.record))
        parserAlign = pre->align;
    int alignment;
    if (node.record) {
        if (m_state.m_bInCenter && parserAlign != HV_LEFT && parserAlign != HV_CENTER && parserAlign != HV_RIGHT)
            parserAlign = HV_CENTER;
        alignment = ConvertAlignCode(parserAlign);
    } else
        alignment = m_state.m_bInCenter ? 3 : 0;
    m_state.m_nAlignment = alignment;
    if (node.code == HC_PRE) m_nFontsAtPre = m_state.m_fontStack.size();
    auto* made = new CTextBlock(node);
    made->SetBlankBefore(node.blankBefore && m_state.m_bStyleSheet);
    made->m_nAlignment = alignment;
    made->m_bOpenEnded = node.code == HC_P;
    // An empty block of the same kind left open (a "<p>" with no end tag and no content yet) is
    // reused when the new one says nothing more (its class, id or style would be lost with it); a
    // block with content is never joined with the next paragraph's.
    if (m_cursor->IsType(TextBlock)) {
        auto* open = static_cast<CTextBlock*>(m_cursor);
        if (open->m_nParaFormat == made->m_nParaFormat && open->m_nAlignment == alignment && IsBlank(*open) &&
            open->GetChildCount() <= 1 && open->GetName().IsEmpty() && made->GetName().IsEmpty() &&
            made->m_strExtra == open->m_strExtra && made->m_nWrap == open->m_nWrap) {
            made->FreeIfUnreferenced();
            return;
        }
        if (m_cursor->GetParent()) m_cursor = m_cursor->GetParent();
    } else if (m_cursor->IsType(Anchor) && m_cursor->GetParent()) {
        // A block cannot stand in a link: the link ends here.
        CloseCurrentContainer(m_cursor);
        if (m_cursor->IsType(TextBlock) && m_cursor->GetParent()) m_cursor = m_cursor->GetParent();
    }
    if (m_cursor) DropEmptyBlockBefore(m_cursor, m_state.m_bStyleSheet, made);
    const CComposite* list = m_cursor && IsListCursor(m_cursor) ? m_cursor : nullptr;
    made->AppendTo(m_cursor);
    if (!m_cursor) m_cursor = &m_page;
    // A paragraph directly in a list, outside its items, stands in an item that writes no tags
    // (a browser shows no bullet or number before it), and its content goes into the paragraph.
    if (CComposite* holder = made->GetParent();
        list && holder && holder->IsType(ElementType::ListItem) && holder->GetParent() == list) {
        static_cast<CListItem*>(holder)->m_bWithoutTag = true;
        m_cursor = made;
    }
    Named(made);
}

void CBuilder::BlockEnd()
{
    // The page closed the paragraph itself: it is written with its end tag.
    CComposite* block = m_cursor->IsType(TextBlock) ? m_cursor : m_cursor->FindAncestor(ElementType::TextBlock);
    if (block) static_cast<CTextBlock*>(block)->m_bOpenEnded = false;
    m_state.m_nAlignment = m_state.m_bInCenter ? 3 : 0;
    CloseNearest(ElementType::Text);
}

void CBuilder::CloseNearest(std::uint32_t code)
{
    if (m_cursor->IsType(code)) {
        CloseCurrentContainer(m_cursor);
        return;
    }
    if (CComposite* found = m_cursor->FindAncestor(code)) {
        m_cursor = found;
        CloseCurrentContainer(m_cursor);
    }
}

bool CBuilder::Enter(ParseNode& node)
{
    if (m_state.m_bPageLead && TakeLeadComment(node, m_page, m_state)) return false;
    int code = node.code;
    if (code != HC_TEXT) m_bRawTextNext = false;
    if (m_page.m_pFactory && (IsPassThroughCode(code) || code == HC_FRAMESET)) {
        bool skip = false;
        if (m_page.m_pFactory->BuildForTag(node, m_page, m_cursor, m_state, skip)) return skip;
    }
    switch (code) {
    case HC_UNLISTED: UnlistedTag(node); return false;
    case HC_TEXT: BuildText(node); return false;
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_P:
    case HC_ADDRESS:
    case HC_H1:
    case HC_H2:
    case HC_PRE: Block(node); return false;
    case -HC_H3:
    case -HC_H4:
    case -HC_H5:
    case -HC_H6:
    case -HC_P:
    case -HC_ADDRESS:
    case -HC_H1:
    case -HC_H2: BlockEnd(); return false;
    case -HC_PRE:
        m_nFontsAtPre = static_cast<size_t>(-1);
        BlockEnd();
        return false;
    case HC_A: BuildAnchor(node); return false;
    case -HC_A: AnchorEnd(node); return false;
    case HC_UL:
    case HC_MENU: List(node, false); return false;
    case HC_OL: List(node, true); return false;
    case HC_LI: ListItem(node); return false;
    case HC_LIT: Append(new CUnknown(node)); return false;
    case HC_IMG:
    case HC_IMAGE:
        if (node.blankBefore && m_state.m_bStyleSheet)
            KeepBlankBeforeInline(*EnsureInlineContainer(m_cursor, m_state, false), nullptr);
        AddInline(CImage::CreateFromTag(node));
        return false;
    case HC_BLOCKQUOTE: BlockQuoteTag(node); return false;
    case HC_NOTE:
    case HC_QUOTE: m_state.m_nNoteQuote = code; return false;
    case HC_HR: Append(new CHorRule(node, 0)); return false;
    case HC_BR: AddInline(new CLineBrk(node)); return false;
    case HC_INPUT: {
        auto* input = dynamic_cast<const InputRecord*>(node.record);
        if (input && input->type == IT_IMAGE && input->image) {
            AddInline(CImage::CreateFromTag(node));
            return false;
        }
        return PassThrough(node);
    }
    case HC_BODY: Body(node); return false;
    case HC_CENTER:
    case -HC_CENTER: Center(node); return false;
    case HC_FONT: Font(node); return false;
    case -HC_FONT: FontEnd(node); return false;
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
    case -HC_B:
    case -HC_I:
    case -HC_EM:
    case -HC_STRONG:
    case -HC_STRIKE:
    case -HC_BLINK:
    case -HC_TT:
    case -HC_SUP:
    case -HC_SUB:
    case -HC_U: FormatTag(code); return false;
    case HC_APPLET: Applet(node); return false;
    case -HC_APPLET: AppletEnd(); return false;
    case HC_COMMENT: {
        auto* record = dynamic_cast<const CommentRecord*>(node.record);
        if (record && (record->text || record->tagName)) AddInline(new CComment(node));
        return false;
    }
    case HC_PARAM:
        if (auto* applet = dynamic_cast<CApplet*>(m_state.m_pOpenApplet))
            if (auto* record = dynamic_cast<const ParamRecord*>(node.record))
                applet->AddParam(record->name, record->value);
        return false;
    case HC_MAP: Map(node); return false;
    case -HC_MAP: m_state.m_pOpenMap = nullptr; return false;
    case HC_AREA: Area(node); return false;
    case HC_TABLE:
        if (Table(node)) return true;
        break;
    default: break;
    }
    if (IsPassThroughCode(code)) return PassThrough(node);
    return false;
}

void CBuilder::Exit(ParseNode& node)
{
    int code = node.code;
    if (&node == m_pBuiltTable) {
        m_pBuiltTable = nullptr;
        return;
    }
    if (m_page.m_pFactory && (IsPassThroughCode(code) || code == HC_FRAMESET) &&
        m_page.m_pFactory->CloseForTag(node, m_page, m_cursor, m_state))
        return;
    switch (code) {
    case HC_UL:
    case HC_MENU:
        if (CHtmlNode* tags = TakeEmptyListAsTags(m_cursor, UnNumList))
            AddInline(tags);
        else
            CloseNearest(UnNumList);
        --m_state.m_nListDepth;
        --m_state.m_nUnNumListDepth;
        m_state.m_nListWord = 0;
        return;
    case HC_OL:
        if (CHtmlNode* tags = TakeEmptyListAsTags(m_cursor, OrderList))
            AddInline(tags);
        else
            CloseNearest(OrderList);
        --m_state.m_nListDepth;
        m_state.m_nListWord = 0;
        return;
    case HC_LI: CloseNearest(ElementType::ListItem); return;
    case HC_BLOCKQUOTE: CloseNearest(BlockQuote); return;
    case HC_NOTE:
    case HC_QUOTE:
    case HC_ADDRESS: m_state.m_nNoteQuote = 0; return;
    case HC_A:
        // The parser's end node closes the link; nothing more here.
        return;
    default: break;
    }
    if (const char* name = HeldTagName(code)) {
        const CString tag = PassThroughText(node);
        if (!tag.IsEmpty()) {
            if (ClosesParagraph(code)) CloseOpenParagraph();
            AddUnknown(name, true);
        }
    }
}

} // namespace treebuilder

namespace {

using treebuilder::CBuilder;

// The string table's texts of the builder's messages.
enum : unsigned {
    IDS_BUILD_ERROR = 61238,
    IDS_BUILD_INVALID_LIST_POINTER = 61244,
    IDS_BUILD_DISK_FULL = 61245,
    IDS_BUILD_DIRECTORY_FULL = 61246,
    IDS_BUILD_ACCESS_DENIED = 61247,
    IDS_BUILD_SHARING_VIOLATION = 61248,
    IDS_BUILD_CANNOT_OPEN = 61249,
    IDS_BUILD_CAPTION = 61387,
};

bool WalkElementTree(ParseNode*& at, CHTMLDoc& page, CComposite*& cursor, CParseState& state);

} // namespace

CString FileErrorText(const CFileException& problem)
{
    UINT cause = IDS_BUILD_CANNOT_OPEN;
    switch (problem.m_cause) {
    case CFileException::accessDenied: cause = IDS_BUILD_ACCESS_DENIED; break;
    case CFileException::directoryFull: cause = IDS_BUILD_DIRECTORY_FULL; break;
    case CFileException::sharingViolation: cause = IDS_BUILD_SHARING_VIOLATION; break;
    case CFileException::diskFull: cause = IDS_BUILD_DISK_FULL; break;
    default: break;
    }
    return CString(LoadResString(IDS_BUILD_ERROR)) + "::" + LoadResString(cause);
}

bool BuildElementTree(ParseNode* first, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    // What the walk has to say is kept by the page, for whoever loaded it to tell.
    if (!cursor) {
        page.KeepBuildMessage(LoadResString(IDS_BUILD_INVALID_LIST_POINTER), LoadResString(IDS_BUILD_CAPTION));
        return false;
    }
    CComposite* const home = cursor;
    for (ParseNode* at = first;;) {
        try {
            return WalkElementTree(at, page, cursor, state);
        } catch (const CFileException& problem) {
            // What was built before the error stays: the page shows as far as it could be read,
            // and a cell goes on with the child after the one the error ended.
            page.KeepBuildMessage(FileErrorText(problem), LoadResString(IDS_BUILD_CAPTION));
            if (!at || !at->next) return true;
            at = at->next;
            if (!cursor) cursor = home;
        }
    }
}

namespace {

// `at`: the node of the first level the walk is in.
bool WalkElementTree(ParseNode*& at, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    if (!at) return true;
    CComposite* const home = cursor;
    CBuilder builder(page, cursor, state);
    // The open ancestors of the node, so that leaving a last child needs no climb along its
    // siblings.
    std::vector<ParseNode*> parents;
    ParseNode* node = at;
    for (;;) {
        bool skip = builder.Enter(*node);
        if (!skip && node->firstChild) {
            parents.push_back(node);
            node = node->firstChild;
            continue;
        }
        // Leaving the node: its exit, then its next sibling, or its parent's exit.
        for (;;) {
            builder.Exit(*node);
            if (node->next) {
                node = node->next;
                if (parents.empty()) {
                    at = node;
                    if (!cursor) cursor = home;
                }
                break;
            }
            if (parents.empty()) return true;
            node = parents.back();
            parents.pop_back();
        }
    }
}

} // namespace
