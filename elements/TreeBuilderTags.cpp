// What the tags with a handler of their own build: links, lists, centring, applets, image maps,
// fonts, the body and tables, and the tags the element model does not know.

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

namespace treebuilder {

namespace {

// Whether a parse subtree holds a block the element model cannot put in a link.
bool IsBlockCode(int code)
{
    switch (code) {
    case HC_P:
    case HC_H1:
    case HC_H2:
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_ADDRESS:
    case HC_PRE:
    case HC_UL:
    case HC_OL:
    case HC_MENU:
    case HC_LI:
    case HC_TABLE:
    case HC_BLOCKQUOTE:
    case HC_HR:
    case HC_FORM:
    case HC_CENTER: return true;
    default: return false;
    }
}

bool HoldsBlock(const ParseNode* first)
{
    std::vector<const ParseNode*> pending;
    if (first) pending.push_back(first);
    while (!pending.empty()) {
        const ParseNode* node = pending.back();
        pending.pop_back();
        if (IsBlockCode(node->code)) return true;
        if (node->next) pending.push_back(node->next);
        if (node->firstChild) pending.push_back(node->firstChild);
    }
    return false;
}

bool StartsBlock(const ParseNode& node)
{
    if (node.code == HC_UNLISTED) {
        auto* record = dynamic_cast<const UnlistedTagRecord*>(node.record);
        if (!record || record->endTag || !record->text) return false;
        return IsBlockName(TagNameOf(record->text));
    }
    return IsBlockCode(node.code);
}

// The end of a font that begins before a block ("<font color=x><p>..<ul>..</ul></font>"), or
// null. Such a font colours what no run holds (list bullets, rules), so it is kept as the tags it
// is around its blocks; its end must stand among the same nodes.
const ParseNode* FontEndAroundBlocks(const ParseNode& font)
{
    if (font.record == nullptr || font.record->tagText.empty()) return nullptr;
    const ParseNode* next = font.next;
    while (next && (next->code == HC_COMMENT || (next->code == HC_TEXT && IsBlankText(*next))))
        next = next->next;
    if (!next || !StartsBlock(*next)) return nullptr;
    int depth = 0;
    for (const ParseNode* at = next; at; at = at->next) {
        if (at->code == HC_FONT) ++depth;
        if (at->code == -HC_FONT && depth-- == 0) return at;
    }
    return nullptr;
}

} // namespace

void CBuilder::BuildAnchor(ParseNode& node)
{
    auto* linkRecord = dynamic_cast<const AnchorRecord*>(node.record);
    if (node.firstChild && linkRecord && linkRecord->link && linkRecord->link->href && node.next &&
        node.next->code == -HC_A && !node.record->tagText.empty() && node.record->tagText.back() != '/' &&
        HoldsBlock(node.firstChild)) {
        // A link around blocks ("<a href=x><h2>Title</h2></a>", as browsers allow) is kept as the
        // tags it is, its blocks built between them; its end node writes its end tag.
        CloseOpenParagraph();
        AddUnknown(WithLfLineEnds(node.record->tagText.c_str()), false);
        m_keptLinkEnds.push_back(node.next);
        return;
    }
    // A link met directly in a list gets an item of its own, so that its content stays linked.
    EnsureInlineContainer(m_cursor, m_state, false);
    auto* record = dynamic_cast<const AnchorRecord*>(node.record);
    CHtmlNode* element;
    if (record && record->name && *record->name && !record->link && !node.firstChild && !record->extraAttributes)
        element = new CTarget(record->name);
    else
        element = new CAnchor(node);
    Append(element);
    if (record && record->link && record->link->href && element->HasParent()) {
        m_pLink = element;
        m_nFontsAtLink = m_state.m_fontStack.size();
    }
}

void CBuilder::List(ParseNode& node, bool ordered)
{
    ++m_state.m_nListDepth;
    if (!ordered) ++m_state.m_nUnNumListDepth;
    m_state.m_nLastListKind = ordered ? HC_OL : HC_UL;
    CGenericList* list =
        ordered ? static_cast<CGenericList*>(new COrderList(node)) : static_cast<CGenericList*>(new CUnNumList(node));
    if (m_cursor->IsType(TextBlock) || m_cursor->IsType(Anchor)) {
        // A list ends the open paragraph (and link).
        while (m_cursor->GetParent() && (m_cursor->IsType(TextBlock) || m_cursor->IsType(Anchor)))
            m_cursor = m_cursor->GetParent();
    }
    CComposite* outer = m_cursor->IsType(GenericList) ? m_cursor : nullptr;
    // A list the cursor refused is freed when this hold goes.
    const CRefPtr<CGenericList> held(list);
    Append(list);
    if (list->HasParent()) {
        // A list met directly in a list stands in an item of its own that writes no tags, and
        // its items go into it, not into the outer list.
        CComposite* holder = list->GetParent();
        if (outer && holder->IsType(ElementType::ListItem) && holder->GetParent() == outer)
            static_cast<CListItem*>(holder)->m_bWithoutTag = true;
        m_cursor = list;
    }
}

void CBuilder::ListItem(ParseNode& node)
{
    ++m_state.m_nListItemCount;
    // An item stands in the nearest open list; met outside any list it gets a list of its own.
    CComposite* list = m_cursor->IsType(GenericList) ? m_cursor : m_cursor->FindAncestor(GenericList);
    if (!list || list->IsType(DefinitionList)) {
        if (Depth(m_cursor) >= kMaxNesting) return;
        auto* own = new CUnNumList();
        own->DeleteAllChildren();
        Append(own);
        list = own;
    }
    m_cursor = list;
    Append(new CListItem(node));
}

void CBuilder::Center(const ParseNode& node)
{
    // A "center" element stays the element it is: its content is not given alignments, table
    // alignments or centre tags of its own, which would change how a browser lays the page out
    // (the page's own blocks keep the alignments they carry). A paragraph open at it ends there.
    if (m_cursor->IsType(TextBlock) || m_cursor->IsType(Anchor)) CloseCurrentContainer(m_cursor);
    CloseOpenParagraph();
    if (node.code < 0) {
        AddUnknown("center", true);
        return;
    }
    auto* record = dynamic_cast<const UnlistedTagRecord*>(node.record);
    AddUnknown(record && record->text ? WithLfLineEnds(record->text) : CString("center"), false);
}

void CBuilder::Applet(ParseNode& node)
{
    auto* record = dynamic_cast<const AppletRecord*>(node.record);
    CApplet* applet = record ? new CApplet(*record) : new CApplet();
    EnsureInlineContainer(m_cursor, m_state, false);
    if (Depth(m_cursor) >= kMaxNesting) {
        applet->FreeIfUnreferenced();
        return;
    }
    Append(applet);
    m_state.m_pOpenApplet = applet;
}

void CBuilder::AppletEnd()
{
    auto* applet = dynamic_cast<CApplet*>(m_state.m_pOpenApplet);
    m_state.m_pOpenApplet = nullptr;
    if (!applet) return;
    if (applet->GetParent()) m_cursor = applet->GetParent();
    // The applet's content is kept as its text and its elements go: a form or list box opened in
    // it is open no more, and nothing may reach it through the parse state.
    auto inApplet = [applet](const CHtmlNode* node) {
        for (; node; node = node->GetParent())
            if (node == applet) return true;
        return false;
    };
    if (inApplet(m_state.m_pOpenForm)) m_state.m_pOpenForm = nullptr;
    if (inApplet(m_state.m_pOpenSelect)) m_state.m_pOpenSelect = nullptr;
    applet->CaptureInnerText();
    applet->ResetChildren();
}

void CBuilder::Area(const ParseNode& node)
{
    auto* record = dynamic_cast<const AreaRecord*>(node.record);
    if (!m_state.m_pOpenMap || !record) return;
    CImageArea area;
    int shape = CImageMap::ShapeIndex(CString(record->shape));
    // A shapeless area over the whole picture is the default area as the image writes it.
    if (!record->shape && CString(record->coords) == "0,0,10000,10000") shape = 3;
    if (shape >= 0) area.m_nShape = shape;
    area.m_strHref = CString(record->href);
    area.m_strCoords = area.m_nShape == 3 ? CString() : CString(record->coords);
    area.m_strAlt = CString(record->alt);
    m_state.m_pOpenMap->AddArea(area);
}

// A paragraph or link open at a table, form or frame tag ends there, as a browser ends it.
void CBuilder::CloseOpenParagraph()
{
    while (m_cursor->GetParent() &&
           ((m_cursor->IsType(TextBlock) && m_cursor->GetParaFormat() != 10 && m_cursor->GetParaFormat() != 2) ||
            m_cursor->IsType(ElementType::Anchor)))
        m_cursor = m_cursor->GetParent();
}

bool CBuilder::PassThrough(ParseNode& node)
{
    if (ClosesParagraph(node.code)) CloseOpenParagraph();
    if (node.code == -HC_FORM) {
        AddUnknown("form", true);
        return false;
    }
    const CString tag = PassThroughText(node);
    if (node.code == HC_FRAMESET) m_page.m_bFramesPage = true;
    if (!tag.IsEmpty()) AddUnknown(tag, false);
    return false;
}

// An unlisted tag: the file's own html tag gives the page its version or its attributes; any
// other is kept as written.
void CBuilder::UnlistedTag(const ParseNode& node)
{
    auto* record = dynamic_cast<const UnlistedTagRecord*>(node.record);
    CString text = record ? WithLfLineEnds(record->text) : CString();
    if (!record || !record->endTag) {
        if (IsStyleSheetTag(text)) m_state.m_bStyleSheet = true;
        if (text.CompareNoCase("HTML") == 0) return;
        if (IsHtmlTagText(text)) {
            CString lower = text;
            lower.MakeLower();
            int at = lower.Find("version");
            if (at >= 0) {
                CString version = lower.Mid(at + 7);
                version.Trim();
                m_page.m_strVersion = version;
            } else
                m_page.m_strHtmlTag = text; // its attributes (lang, xmlns, dir) are written back
            return;
        }
    }
    AddUnknown(text, record && record->endTag,
               record ? CTString::AttributesOfStyles(record->phraseStyle, record->strikeStyle, record->lineStyle) : 0,
               node.blankBefore && m_state.m_bStyleSheet);
    if (record && !record->endTag && IsRawTextTag(text)) m_bRawTextNext = true;
}

void CBuilder::AnchorEnd(const ParseNode& node)
{
    if (!m_keptLinkEnds.empty() && m_keptLinkEnds.back() == &node) {
        m_keptLinkEnds.pop_back();
        AddUnknown("a", true);
        return;
    }
    CloseNearest(ElementType::Anchor);
}

void CBuilder::BlockQuoteTag(const ParseNode& node)
{
    if (m_cursor->IsType(TextBlock) || m_cursor->IsType(ElementType::Anchor))
        while (m_cursor->GetParent() && (m_cursor->IsType(TextBlock) || m_cursor->IsType(ElementType::Anchor)))
            m_cursor = m_cursor->GetParent();
    auto* quote = new CBlockQuote();
    if (node.record && !node.record->tagText.empty()) quote->m_strTag = WithLfLineEnds(node.record->tagText.c_str());
    Append(quote);
}

void CBuilder::Body(const ParseNode& node)
{
    auto* record = dynamic_cast<const BodyRecord*>(node.record);
    // A bare "body" tag says nothing a page without one does not: the page keeps no body, so
    // that it is written the same way the next time.
    if (record && !record->background && !record->extraAttributes && record->bgColor == CBody::NotSet &&
        record->text == CBody::NotSet && record->link == CBody::NotSet && record->alink == CBody::NotSet &&
        record->vlink == CBody::NotSet)
        return;
    m_page.SetBody(std::make_unique<CBody>(record));
}

void CBuilder::Font(const ParseNode& node)
{
    auto* record = dynamic_cast<const FontRecord*>(node.record);
    if (!record) return;
    // A font inside another keeps what it does not set of the outer one, as a browser draws it
    // (but not the colour of a font outside the link it stands in).
    FontAttributes font = record->font;
    if (!m_state.m_fontStack.empty()) {
        const FontAttributes& outer = m_state.m_fontStack.back();
        if (font.size == 0) {
            font.size = outer.size;
            font.relative = outer.relative;
        }
        if (font.color == static_cast<COLORREF>(-1) && !InLinkWithoutOwnFont(m_cursor)) font.color = outer.color;
        if (std::strcmp(font.face, "Default") == 0 && !FaceOutsidePre())
            std::memcpy(font.face, outer.face, sizeof font.face);
    }
    m_state.m_fontStack.push_back(font);
    if (m_state.m_nFormatsClosed & CElement::FontTagReopened) m_state.m_nFormatsReopened |= CElement::FontTagReopened;
    m_state.m_formatTagsAtFont.resize(m_state.m_fontStack.size() - 1, m_state.m_formatTags);
    m_state.m_formatTagsAtFont.push_back(m_state.m_formatTags);
    if (const ParseNode* end = FontEndAroundBlocks(node)) {
        CloseOpenParagraph();
        AddUnknown(WithLfLineEnds(node.record->tagText.c_str()), false);
        m_keptFontEnds.push_back(end);
    }
}

void CBuilder::FontEnd(const ParseNode& node)
{
    if (!m_state.m_fontStack.empty()) {
        m_state.m_fontStack.pop_back();
        m_state.m_nFormatsClosed |= CElement::FontTagReopened;
    }
    if (m_state.m_formatTagsAtFont.size() > m_state.m_fontStack.size())
        m_state.m_formatTagsAtFont.resize(m_state.m_fontStack.size());
    if (!m_keptFontEnds.empty() && m_keptFontEnds.back() == &node) {
        m_keptFontEnds.pop_back();
        CloseOpenParagraph();
        AddUnknown("font", true);
    }
}

void CBuilder::Map(const ParseNode& node)
{
    auto* record = dynamic_cast<const MapRecord*>(node.record);
    auto map = std::make_unique<CImageMap>(record ? CString(record->name) : CString());
    m_state.m_pOpenMap = map.get();
    m_page.AddImageMap(std::move(map));
}

// True when the table element took the node and its subtree.
bool CBuilder::Table(ParseNode& node)
{
    CTable1* table = CTable1::CreateFromTag(node, m_page);
    if (!table) return false;
    // The cells are built once the table stands in the page, so that their content finds what
    // encloses the table (its form, its page's colours).
    {
        const CRefPtr<CTable1> held(table);
        CloseOpenParagraph();
        Append(table);
        if (table->HasParent()) table->BuildGrid(node, m_page, m_state);
    }
    m_pBuiltTable = &node;
    return true;
}

} // namespace treebuilder
