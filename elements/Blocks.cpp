/*
 * Implements the block-level nodes of the page tree: breaks, rules, form bars, flows, paragraphs
 * and block quotes. Constructors taking a ParseNode copy the parser's records into fields, and the
 * WriteHtml methods turn those fields back into tags through a CHtmlFormatter. Flows and text
 * containers end in a marker child, which their AddChild keeps last by inserting content in front
 * of it. Deleting such a marker joins its container with what follows: a paragraph merges with the
 * next one, a flow takes in its next sibling. Editing methods pass along the transaction and up to
 * two caret positions, which are moved off nodes about to be taken out of their place.
 */
#include "elements/Blocks.h"

#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/Inline.h"
#include "platform/html/HtmlFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/TreeBuilder.h"
#include "platform/htmlparse/HtmlParser.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>
#include <vector>

using namespace ElementType;

// --- Paragraph formats ---------------------------------------------------------------------------

int ParaFormatToStyleRow(int paraFormat)
{
    // The rows don't run in step with the formats: 2 gives row 5 and 3 gives row 7. Format 10, the
    // one WriteBlock writes without a paragraph tag, has row 15. Format 9 and any unknown value
    // give -1, so a caller must check before using the result as an index.
    switch (paraFormat) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 5;
    case 3: return 7;
    case 4: return 8;
    case 5: return 9;
    case 6: return 10;
    case 7: return 11;
    case 8: return 12;
    case 10: return 15;
    default: return -1;
    }
}

// The format number is the index into the tag table, so the order of the table must match the
// numbers the CTextBlock constructor assigns: 2 is "pre", 3 is "h1". Numbers outside 0 to 8 give
// an empty string.
CString FormatParagraphTag(int paraFormat)
{
    static const char* const kTags[] = {"p", "address", "pre", "h1", "h2", "h3", "h4", "h5", "h6"};
    if (paraFormat >= 0 && paraFormat <= 8) return kTags[paraFormat];
    return CString();
}

// Alignment numbers are the editor's own, with right as 2 and center as 3. For 0 the result is
// empty, and WriteBlock's start tag then reads "<p >".
CString FormatAlignAttribute(int alignment)
{
    switch (alignment) {
    case 1: return "align = left";
    case 2: return "align = right";
    case 3: return "align = center";
    default: return CString();
    }
}

// Maps the parser's HV_ codes to the numbers FormatAlignAttribute expects. Any other code becomes
// 0, which CTextBlock::GetAlignment takes as "not set, ask the page".
int ConvertAlignCode(int parserCode)
{
    switch (parserCode) {
    case HV_LEFT: return 1;
    case HV_CENTER: return 3;
    case HV_RIGHT: return 2;
    default: return 0;
    }
}

// Works in place and turns every code other than the three into center, where ConvertAlignCode
// would answer "not set".
void NormalizeAlignCode(std::uint16_t& code)
{
    if (code != HV_LEFT && code != HV_CENTER && code != HV_RIGHT) code = HV_CENTER;
}

// A container with no children, or with markers alone, counts as blank. One child that is neither
// a marker nor text, such as a line break, makes it not blank. Just the space character is
// skipped, so a tab or a line feed counts as content.
bool IsBlank(const CComposite& container)
{
    for (const CHtmlNode* child : container.GetChildren()) {
        if (child->IsStructuralMarker()) continue;
        if (!child->IsType(TString)) return false;
        // Blank after trimming trailing spaces: nothing but spaces.
        const std::string& text = static_cast<const CTString*>(child)->GetText().str();
        if (text.find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
}

// Accepts null and answers false for it.
bool IsBlockContent(const CHtmlNode* node)
{
    return node && node->IsBlockLevel();
}

// --- Breaks ----------------------------------------------------------------------------------------

CBreak::CBreak()
{
    SetType(Break);
}

// A break has a single caret position, offset 0, so this is also its last one and the call cannot
// fail.
bool CBreak::GetLastPosition(CElementPos& pos)
{
    pos = CElementPos(this, 0);
    return true;
}

// A break cannot be divided: whatever the position, the caller gets the break itself back with
// side 0.
CHtmlNode* CBreak::SplitAt(CElementPos&, int& side, CEditTransaction*, CElementPos*)
{
    side = 0;
    return this;
}

CLineBrk::CLineBrk()
{
    SetType(LineBrk);
}

CLineBrk::CLineBrk(const ParseNode& node) : CLineBrk()
{
    // Marks a break read from the page's markup. WriteHtml needs this in preformatted text, where
    // a break with the mark is written as a tag and one without it as a plain line feed.
    m_bTag = true;
    if (auto* record = dynamic_cast<const BreakRecord*>(node.record)) {
        m_nClear = record->clear;
        m_strExtra = record->extraAttributes.c_str();
    }
}

void CLineBrk::WriteHtml(CHtmlFormatter& out)
{
    // Outside preformatted text a line feed would show as a space, so there even a break without
    // m_bTag is written as a tag.
    if (IsWritingPreformatted(this) && !m_bTag) {
        out.WriteString("\n");
        return;
    }
    CString tag = "<br";
    switch (m_nClear) {
    case HV_LEFT: tag += " clear = left"; break;
    case HV_RIGHT: tag += " clear = right"; break;
    case HV_ALL: tag += " clear = all"; break;
    default: break;
    }
    // Appended with no separator, so the extra attributes have to bring their own leading space.
    tag += m_strExtra;
    tag += ">";
    out.WriteString(tag);
}

CParaBrk::CParaBrk()
{
    SetType(ParaBrk);
}

// Removes the paragraph end instead of clearing a mark: the paragraph is merged with the next one,
// with no transaction and no caret positions to adjust.
bool CParaBrk::UnmarkFirstMarked()
{
    return DeleteSelf(nullptr, nullptr, nullptr);
}

// Here "empty" means that another text block follows directly, the case in which DeleteSelf has
// something to merge. A delegate, when set, answers instead.
bool CParaBrk::IsEmpty() const
{
    if (m_pDelegate) return m_pDelegate->IsEmpty();
    CComposite* block = FindAncestor(TextBlock);
    CHtmlNode* next = block ? block->GetNextSibling() : nullptr;
    return next && next->IsType(TextBlock);
}

bool CParaBrk::HasContentAt(const CElementPos& pos) const
{
    if (m_pDelegate) return m_pDelegate->HasContentAt(pos);
    return CElement::HasContentAt(pos);
}

// Deleting a paragraph's end joins the paragraph with the text block after it. When no text block
// follows, or the paragraph has no parent, nothing changes and the answer is still true.
bool CParaBrk::DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    if (m_pDelegate) return m_pDelegate->DeleteSelf(transaction, pos1, pos2);
    CComposite* block = FindAncestor(TextBlock);
    if (!block || !block->GetParent()) return true;
    CHtmlNode* sibling = block->GetNextSibling();
    if (!sibling || !sibling->IsType(TextBlock)) return true;
    // The clone is the target of the merge, so the carets are pointed at it before the merge takes
    // place.
    auto* clone = static_cast<CComposite*>(block->Clone());
    CElement* next = GetNextCaretNode();
    CHtmlNode* siblingLast = static_cast<CComposite*>(sibling)->GetLastChild();
    for (CElementPos* pos : {pos1, pos2}) {
        if (!pos) continue;
        // A caret on this marker goes to the start of the next caret node: if that is the text
        // "cd", the position becomes offset 0 in "cd". If there is no such node, or it is another
        // paragraph marker, the caret goes to the clone's last child instead. A caret on the last
        // child of the next paragraph moves to the clone's last child too.
        if (pos->m_pElement == this) {
            if (next && next != this && !next->IsType(ParaBrk))
                *pos = CElementPos(next, 0);
            else
                *pos = CElementPos(clone->GetLastChild(), 0);
        } else if (pos->m_pElement == siblingLast)
            *pos = CElementPos(clone->GetLastChild(), 0);
    }
    block->MergeWithNextInto(clone, transaction);
    return true;
}

void CParaBrk::InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction)
{
    // The marker holds no content itself, so the parent places the node beside it. Without a
    // parent nothing is inserted and pos stays as it was.
    if (CComposite* parent = GetParent()) parent->InsertNodeNextTo(node, this, false, &pos, transaction);
}

CFlowStart::CFlowStart()
{
    SetType(FlowStart);
}

// Like CParaBrk's version this deletes rather than unmarks, and it reports true whatever the
// deletion did.
bool CFlowStart::UnmarkFirstMarked()
{
    DeleteSelf(nullptr, nullptr, nullptr);
    return true;
}

// The marker speaks for its flow: it is empty when the flow holds nothing but markers. Under a
// parent that is not a flow it counts as empty.
bool CFlowStart::IsEmpty() const
{
    if (m_pInner) return m_pInner->IsEmpty();
    CComposite* parent = GetParent();
    if (parent && parent->IsType(Flow)) return static_cast<CFlow*>(parent)->IsFlowEmpty();
    return true;
}

// Handled by the flow, which pulls in its next sibling and keeps this marker. Under another parent
// nothing happens, and the answer is true in either case.
bool CFlowStart::DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    CComposite* parent = GetParent();
    if (parent && parent->IsType(Flow)) return static_cast<CFlow*>(parent)->DeleteMarker(transaction, pos1, pos2);
    return true;
}

// --- Rules -----------------------------------------------------------------------------------------

CHorRule::CHorRule()
{
    SetType(HorRule);
}

CHorRule::CHorRule(const ParseNode& node, int extra) : CHorRule()
{
    // Kept even when the node carries no RuleRecord; the other fields then stay at their defaults.
    m_nExtra = extra;
    if (auto* record = dynamic_cast<const RuleRecord*>(node.record)) {
        m_nSize = record->size;
        m_nNoShade = record->noShade;
        m_nWidthKind = record->widthKind;
        m_nWidth = record->width;
        // Stored as the parser's HV_ code, not converted to 1, 2, 3 as in CTextBlock, because
        // WriteHtml switches on the HV_ codes.
        m_nAlign = record->align;
        m_strExtra = record->extraAttributes.c_str();
    }
}

void CHorRule::WriteHtml(CHtmlFormatter& out)
{
    // A rule with this flag bit clear writes nothing. Otherwise, a percent width of 50 and a size
    // of 2 outside preformatted text give a line feed and then "<hr width=50% size=2>". Inside
    // preformatted text the leading line feed is left out, since it would show as a line of its
    // own.
    if ((GetFlags() & 4) == 0) return;
    CString tag = IsWritingPreformatted(this) ? "<hr" : "\n<hr";
    CString part;
    if (m_nWidthKind == HU_PIXELS) {
        part.Format(" width=%d", m_nWidth);
        tag += part;
    } else if (m_nWidthKind == HU_PERCENT) {
        part.Format(" width=%d%%", m_nWidth);
        tag += part;
    }
    if (m_nSize > 0) {
        part.Format(" size=%d", m_nSize);
        tag += part;
    }
    if (m_nNoShade) tag += " NOSHADE";
    switch (m_nAlign) {
    case HV_LEFT: tag += " align=left"; break;
    case HV_CENTER: tag += " align=center"; break;
    case HV_RIGHT: tag += " align=right"; break;
    default: break;
    }
    tag += m_strExtra;
    tag += ">";
    out.WriteString(tag);
}

CBorder::CBorder(int mode) : m_nMode(mode)
{
    SetType(Border);
    // Modes 1 and 2 are the begin and end bars of a form. Any other mode loses all flags,
    // including the bit that CHorRule::WriteHtml tests.
    if (mode != 1 && mode != 2) SetFlags(0);
}

bool CBorder::UnmarkFirstMarked()
{
    return DeleteSelf(nullptr, nullptr, nullptr);
}

// Two children are taken to be the begin and end bars with nothing between them. Bars of other
// modes, or without a parent, are not empty.
bool CBorder::IsEmpty() const
{
    return (m_nMode == 1 || m_nMode == 2) && GetParent() && GetParent()->GetChildCount() == 2;
}

bool CBorder::DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    CComposite* form = GetParent();
    if (!form) return true;
    // Whichever bar is deleted, it is the form's first child that goes. Both carets are moved off
    // that child before the removal, so that they don't stay on a removed node.
    CHtmlNode* first = form->GetFirstChild();
    if (!first) return true;
    first->MovePositionOff(pos1);
    first->MovePositionOff(pos2);
    form->RemoveChildAndPrune(first, transaction, pos1, pos2);
    return true;
}

void CBorder::InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction)
{
    // The leaf the node goes after: the form's last content leaf for the end bar, the leaf before
    // the form for the begin bar. Splitting the form at a bar would part it in two and leave the
    // node with no container that takes it.
    CElement* before = nullptr;
    // For the end bar, finding the form's own begin bar as the previous leaf means the form has no
    // content leaf. The search result is then dropped and the insertion falls back to the rule's
    // own.
    if (m_nMode == 2) {
        before = GetPrevLeafInParent();
        if (before && before->GetParent() == GetParent() && before->IsType(Border)) before = nullptr;
    } else if (m_nMode == 1 && GetParent())
        before = GetPrevLeaf();
    if (!before) {
        CHorRule::InsertNodeAtPosition(node, pos, transaction);
        return;
    }
    // The insertion has to happen at the end of the found leaf, so the position starts on it and
    // is moved to its last place. The caller's pos then receives wherever the insertion left it.
    CElementPos at(before, 0);
    before->GetLastPosition(at);
    before->InsertNodeAtPosition(node, at, transaction);
    pos = at;
}

// For other modes text is left untouched, so the caller's earlier value stays in it.
void CBorder::GetLabel(CString& text) const
{
    if (m_nMode == 1)
        text = "Form Begin";
    else if (m_nMode == 2)
        text = "Form End";
}

// --- Flow ------------------------------------------------------------------------------------------

CFlow::CFlow()
{
    SetType(Flow);
    // A virtual call made in a constructor runs this class's own version, so the rules of CFlow
    // decide here even when a derived object is being built.
    AddChild(new CFlowStart(), nullptr);
}

CFlow::CFlow(const CFlow& other) : CComposite(other)
{
    // The copy gets a new end marker of its own, appended directly and not through AddChild.
    AppendRaw(new CFlowStart());
}

// Inline content is refused unless it is also block level; text is expected to arrive inside a
// text block.
bool CFlow::CanContain(const CHtmlNode* node) const
{
    return node && (node->IsBlockLevel() || node->IsType(FlowStart));
}

void CFlow::AddChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (!node || !CanContain(node)) return;
    // The marker is taken only while the flow is empty, so a second one is dropped. Refused nodes
    // are neither added nor freed here.
    if (node->IsType(FlowStart)) {
        if (IsEmpty()) AppendChild(node, transaction);
        return;
    }
    // The index passed names the child the new node follows. With children A, B and the marker the
    // count is 3 and the index is 1, that of B, so the node lands in front of the marker. With the
    // marker alone the index is -1.
    CHtmlNode* last = GetLastChild();
    // Before the end marker, by its index: no search along the children.
    if (last && last->IsType(FlowStart))
        InsertChildAtIndex(GetChildCount() - 2, node, transaction);
    else
        AppendChild(node, transaction);
}

// Differs from having no children: a flow that holds just its end marker is empty here.
bool CFlow::IsFlowEmpty() const
{
    for (const CHtmlNode* child : GetChildren())
        if (!child->IsStructuralMarker()) return false;
    return true;
}

bool CFlow::CanAbsorbNext() const
{
    CHtmlNode* next = GetNextContentSibling();
    return next && CanContain(next);
}

bool CFlow::AbsorbNext(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    // Takes in one sibling at a time. The carets are moved off it first, and it is detached before
    // it is added, since a node has one parent.
    if (!CanAbsorbNext()) return false;
    CHtmlNode* next = GetNextContentSibling();
    next->MovePositionOff(pos1);
    next->MovePositionOff(pos2);
    next->DetachFromParent(transaction);
    AddChild(next, transaction);
    return true;
}

bool CFlow::DeleteMarker(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    // The marker itself stays. The result of AbsorbNext is dropped, so the caller gets true even
    // when there was nothing to take in.
    AbsorbNext(transaction, pos1, pos2);
    return true;
}

// --- Text containers ------------------------------------------------------------------------------

CText::CText()
{
    SetType(Text);
    // Adding the marker first, while there are no children, is what makes AddChild accept it; from
    // then on content goes in front of it.
    AddChild(new CParaBrk(), nullptr);
}

CText::CText(const CText& other) : CComposite(other)
{
    // As in CFlow, the copy has a marker of its own and does not share the source's.
    AppendRaw(new CParaBrk());
}

bool CText::CanContain(const CHtmlNode* node) const
{
    return node && (node->IsInlineContent() || node->IsType(ParaBrk));
}

void CText::AddChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (!node || !CanContain(node)) return;
    // A paragraph marker is accepted only as the very first child, so a block cannot collect two
    // of them.
    if (node->IsType(ParaBrk)) {
        if (GetChildCount() == 0) AppendChild(node, transaction);
        return;
    }
    CHtmlNode* last = GetLastChild();
    if (last && last->IsType(ParaBrk))
        InsertChildAtIndex(GetChildCount() - 2, node, transaction);
    else
        AppendChild(node, transaction);
}

CHtmlNode* CText::DetachLastChild(CEditTransaction* transaction)
{
    int count = GetChildCount();
    CHtmlNode* last = GetLastChild();
    // Skips the marker: with one text and the marker the count is 2 and the index is 0. With the
    // marker alone the index is -1, for which GetChildAt has to answer null. The child returned is
    // no longer in this container.
    int index = last && last->IsType(ParaBrk) ? count - 2 : count - 1;
    CHtmlNode* child = GetChildAt(index);
    if (!child || child->IsStructuralMarker()) return nullptr;
    RemoveChildAtIndex(index, transaction);
    return child;
}

// Returns the container that following content should go to. After an anchor or an applet that is
// the new node itself, so the next text lands inside it; after other inline content it is this
// container. A node that does not fit is offered to the parent, and the result is null when there
// is none.
CComposite* CText::AddContent(CHtmlNode* node)
{
    if (CanContain(node)) {
        AddChild(node, nullptr);
        if (node->IsType(Anchor) || node->IsType(Applet)) return static_cast<CComposite*>(node);
        return this;
    }
    return GetParent() ? GetParent()->AddContent(node) : nullptr;
}

CTextBlock::CTextBlock(int paraFormat, int alignment, int wrap, int merge)
    : m_nParaFormat(paraFormat), m_nAlignment(alignment), m_nWrap(wrap), m_nMerge(merge)
{
    SetType(TextBlock);
}

CTextBlock::CTextBlock(const ParseNode& node) : CTextBlock(10, 0, 1, 0)
{
    // The delegated constructor has set format 10, alignment 0, wrap 1 and merge 0, and codes not
    // listed here keep format 10. Bare text gets format 0, so it is saved as a "p" paragraph.
    switch (node.code) {
    case HC_TEXT:
    case HC_P: m_nParaFormat = 0; break;
    case HC_ADDRESS: m_nParaFormat = 1; break;
    case HC_PRE: m_nParaFormat = 2; break;
    case HC_H1: m_nParaFormat = 3; break;
    case HC_H2: m_nParaFormat = 4; break;
    case HC_H3: m_nParaFormat = 5; break;
    case HC_H4: m_nParaFormat = 6; break;
    case HC_H5: m_nParaFormat = 7; break;
    case HC_H6: m_nParaFormat = 8; break;
    default: break;
    }
    // A node carries at most one of the two record kinds. A PreRecord gives no wrap value, so such
    // a block keeps wrap 1.
    if (auto* block = dynamic_cast<const BlockRecord*>(node.record)) {
        m_nAlignment = ConvertAlignCode(block->align);
        m_nWrap = block->wrap;
        if (block->name) SetName(block->name);
        if (block->extraAttributes) m_strExtra = block->extraAttributes;
    } else if (auto* pre = dynamic_cast<const PreRecord*>(node.record)) {
        m_nAlignment = ConvertAlignCode(pre->align);
        if (pre->name) SetName(pre->name);
        if (pre->extraAttributes) m_strExtra = pre->extraAttributes;
    }
}

CTextBlock::CTextBlock(const CTextBlock& other)
    : CText(other), m_nParaFormat(other.GetParaFormat()), m_nAlignment(other.m_nAlignment),
      m_nWrap(other.GetWrapFlag()), m_nMerge(other.m_nMerge), m_strExtra(other.m_strExtra),
      m_bOpenEnded(other.m_bOpenEnded)
{
}

// Whether a start tag kept as written inside the paragraph is one at which a browser closes an
// open paragraph (elements the editor keeps as tags: divisions, definition lists, sections).
bool CTextBlock::HoldsParagraphClosingStart() const
{
    // Walks the whole subtree with a list of its own instead of recursion. The order of the visit
    // doesn't matter, since a single match settles the answer. End tags and raw pieces don't
    // count.
    std::vector<const CHtmlNode*> pending(GetChildren().begin(), GetChildren().end());
    while (!pending.empty()) {
        const CHtmlNode* node = pending.back();
        pending.pop_back();
        if (const auto* tag = dynamic_cast<const CUnknown*>(node)) {
            if (!tag->m_bEndTag && !tag->m_bRaw && ClosesOpenParagraph(TagNameOf(tag->m_strText.c_str()))) return true;
        } else if (const auto* composite = dynamic_cast<const CComposite*>(node)) {
            pending.insert(pending.end(), composite->GetChildren().begin(), composite->GetChildren().end());
        }
    }
    return false;
}

int CTextBlock::GetAlignment() const
{
    // Zero means the paragraph sets no alignment, and the page's then applies. WriteBlock uses the
    // field and not this method, so an alignment taken from the page is not written into the
    // paragraph's tag.
    if (m_nAlignment != 0) return m_nAlignment;
    const CHTMLDoc* page = GetPage();
    return page ? page->GetAlignment() : 0;
}

void CTextBlock::WriteBlock(CHtmlFormatter& out, bool markedOnly)
{
    WriteBlankBefore(out);
    CString tagName;
    // Format 10 has no tag of its own. Of its alignments just center is written, as a "center"
    // element; otherwise tagName stays empty, which also suppresses the end tag below.
    if (m_nParaFormat != 10) {
        tagName = FormatParagraphTag(m_nParaFormat);
        CString tag = "<" + tagName + " " + FormatAlignAttribute(m_nAlignment);
        CString name = GetName();
        if (!name.IsEmpty()) tag += " name=\"" + EncodeAttributeValue(name, out) + "\"";
        if (m_nWrap == 0 && m_nParaFormat != 2) tag += " nowrap";
        tag += m_strExtra;
        tag += ">";
        // A reader drops a line feed right after a "pre" start tag: when the text itself starts
        // with one, a line feed of the tag's own goes first, or each save would lose a line.
        if (m_nParaFormat == 2 && StartsWithLineFeed()) tag += "\n";
        out.WriteString(tag);
    } else if (m_nAlignment == 3) {
        tagName = "center";
        out.WriteString("<center>");
    }
    CHTMLDoc* page = GetPage();
    bool pre = m_nParaFormat == 2;
    // Set on the page, not passed down, so that nodes at any depth can see they are inside "pre"
    // text. It is taken back as soon as the children are written.
    if (pre && page) page->m_bPreformatted = true;
    // A paragraph that was empty when read, and still holds only markers, is written empty, so
    // saving doesn't add a space to it. Other blank paragraphs get a non-breaking space, because a
    // browser would collapse them. Blank preformatted text keeps its spaces as they are; the test
    // on pre without a page covers the case where there is no page to carry the flag.
    if (m_bReadEmpty && !pre && std::all_of(GetChildren().begin(), GetChildren().end(), [](const CHtmlNode* child) {
            return child->IsStructuralMarker();
        })) {
    } else if (IsBlank(*this) && !IsWritingPreformatted(this) && !(pre && !page))
        out.WriteString("&nbsp;");
    else
        WriteChildrenWithFonts(out, markedOnly);
    if (pre && page) page->m_bPreformatted = false;
    // When a start tag inside has already made the browser close the paragraph, a later "</p>"
    // would open and close an extra empty one. It is left out only for format 0 blocks marked
    // open-ended.
    const bool closedByBrowser = m_nParaFormat == 0 && m_bOpenEnded && HoldsParagraphClosingStart();
    if (!tagName.IsEmpty() && !closedByBrowser) out.WriteString("</" + tagName + ">");
}

bool CTextBlock::StartsWithLineFeed()
{
    const CHtmlNode* first = FirstLeaf();
    if (!first) return false;
    // A break that came from a tag is written as "<br>", so it puts no line feed after the start
    // tag.
    if (first->IsType(ElementType::LineBrk)) return !static_cast<const CLineBrk*>(first)->m_bTag;
    if (!first->IsType(ElementType::TString)) return false;
    const CString& text = static_cast<const CTString*>(first)->GetText();
    return !text.IsEmpty() && (text[0] == '\n' || text[0] == '\r');
}

void CTextBlock::WriteHtml(CHtmlFormatter& out)
{
    WriteBlock(out, false);
}

void CTextBlock::WriteMarkedHtml(CHtmlFormatter& out)
{
    // The last child stands for the paragraph's end. If it is marked, the paragraph's own tags go
    // around the marked content; if just a few words inside are marked, they are written without
    // them.
    CHtmlNode* last = GetLastChild();
    if (last && last->GetMarkFlag())
        WriteBlock(out, true);
    else
        WriteChildrenWithFonts(out, true);
}

void CTextBlock::ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                                 CEditTransaction* transaction)
{
    // Operations 8 and 9 set the paragraph format and the alignment. All others concern the
    // content and go to the base class.
    if (operation != 8 && operation != 9) {
        CText::ApplyCharFormat(format, operation, pos1, pos2, transaction);
        return;
    }
    if (!GetParent()) return;
    // The change is made on a clone that takes the block's place, so the replaced block keeps its
    // old values. A block without a parent has no place to swap and stays unchanged.
    auto* clone = static_cast<CTextBlock*>(Clone());
    ReplaceWithContainer(clone, transaction);
    if (operation == 8)
        clone->m_nParaFormat = format.m_nParaFormat;
    else
        clone->m_nAlignment = format.m_nAlignment;
}

void CTextBlock::InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int, CElementPos* pos,
                                       CEditTransaction* transaction)
{
    InsertChildNextTo(node, child, after, pos, transaction);
}

void CTextBlock::MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                     CEditTransaction* transaction)
{
    // The node cannot stay among the paragraph's children, so the paragraph is split and the
    // parent inserts the node between the halves. Only a node going before the first child asks
    // for side 0.
    bool before = child == GetFirstChild() && !after;
    CComposite* second = nullptr;
    CComposite* first = SplitAtChildSide(child, second, before ? 0 : 1, transaction);
    CComposite* parent = first->GetParent();
    if (!parent) return;
    // With two halves the node goes after the first, and the caret to the start of the second.
    // With one, nothing was split off and the node goes before or after the whole block. The
    // reference updated by the parent is handed back through child, so the caller can go on from
    // there.
    if (second) {
        if (pos) second->GetFirstPosition(*pos);
        CHtmlNode* reference = first;
        parent->MergeOrInsertNextTo(node, reference, true, pos, transaction);
        child = reference;
    } else {
        CHtmlNode* reference = first;
        parent->MergeOrInsertNextTo(node, reference, !before, pos, transaction);
        child = reference;
    }
}

void CTextBlock::InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                              CEditTransaction* transaction)
{
    CComposite* nodeParent = node->GetParent();
    // A text block flagged for merging that is its parent's first child is not nested here: its
    // content is poured into this block. Anything else takes the normal route.
    bool mergeable = node->IsType(TextBlock) && static_cast<CTextBlock*>(node)->m_nMerge && nodeParent &&
                     nodeParent->GetFirstChild() == node;
    if (!mergeable) {
        CComposite::InsertChildNextToAndRegister(node, child, after, pos, transaction);
        return;
    }
    auto* block = static_cast<CTextBlock*>(node);
    CHtmlNode* brk = block->GetLastChild();
    // The incoming block's paragraph marker must go first, or it would be moved along with the
    // content and leave this block with two.
    if (brk && brk->IsType(ParaBrk)) {
        block->RemoveLastChild(nullptr);
        brk->FreeIfUnreferenced();
    }
    // The emptied block is freed last, since MoveChildrenFrom still reads its children.
    nodeParent->RemoveChildAt(block, nullptr);
    MoveChildrenFrom(child, after, block, pos, transaction);
    block->FreeIfUnreferenced();
}

CDefinitionTerm::CDefinitionTerm()
{
    SetType(DefinitionTerm);
}

void CDefinitionTerm::WriteHtml(CHtmlFormatter& out)
{
    out.WriteString("<dt>");
    WriteChildrenWithFonts(out, false);
    out.WriteString("</dt>");
}

CDefDescription::CDefDescription()
{
    SetType(DefDescription);
}

void CDefDescription::WriteHtml(CHtmlFormatter& out)
{
    out.WriteString("<dd>");
    // A description's children are written as nodes in their own right, without the font handling
    // a term's text gets.
    WriteChildrenHtml(out);
    out.WriteString("</dd>");
}

// --- Block quotes ----------------------------------------------------------------------------------

CBlockQuote::CBlockQuote()
{
    SetType(BlockQuote);
}

void CBlockQuote::WriteHtml(CHtmlFormatter& out)
{
    // A non-empty m_strTag replaces everything between the angle brackets of the start tag. The
    // end tag is fixed, so the stored text must begin with the blockquote name for the two to pair
    // up.
    out.WriteString(m_strTag.IsEmpty() ? CString("\n<blockquote>\n") : "\n<" + m_strTag + ">\n");
    WriteChildrenHtml(out);
    out.WriteString("\n</blockquote>\n");
}

void CBlockQuote::WriteMarkedHtml(CHtmlFormatter& out)
{
    // The quote's tags are written even when only part of its content is marked, unlike
    // CTextBlock, which leaves its own out.
    out.WriteString(m_strTag.IsEmpty() ? CString("\n<blockquote>\n") : "\n<" + m_strTag + ">\n");
    WriteMarkedChildren(out);
    out.WriteString("\n</blockquote>\n");
}

bool CBlockQuote::CanContain(const CHtmlNode* node) const
{
    if (!node) return false;
    // One end marker at most: a second is refused while the last child is already one.
    if (node->IsType(FlowStart)) {
        CHtmlNode* last = GetLastChild();
        return !last || !last->IsType(FlowStart);
    }
    return IsBlockContent(node);
}

bool CBlockQuote::DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    CHtmlNode* first = nullptr;
    CHtmlNode* last = nullptr;
    bool all = true;
    // Flagged children form a run from the first to the last of them. With A, B, C, D and flags on
    // A and C, the run is A to C, so B leaves the quote as well and D stays. When every content
    // child is flagged the whole quote is dissolved.
    for (CHtmlNode* child : GetChildren()) {
        if (child->IsStructuralMarker()) continue;
        if (child->IsDirty()) {
            if (!first) first = child;
            last = child;
        } else
            all = false;
    }
    if (!first) return false;
    if (all)
        DissolveQuote(transaction, pos1, pos2);
    else
        SplitQuoteAround(first, last, transaction);
    return true;
}

void CBlockQuote::ReleaseChild(CHtmlNode* child, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    if (!child || child->GetParent() != this) return;
    // With no other content in the quote, nothing would be left to stay behind, so the quote goes
    // as a whole. In the split case the carets are passed to no one and stay on their nodes.
    if (CountContentChildren() <= 1)
        DissolveQuote(transaction, pos1, pos2);
    else
        SplitQuoteAround(child, child, transaction);
}

void CBlockQuote::DissolveQuote(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    // A caret on the quote's own end marker is moved past it before the quote is taken apart.
    for (CElementPos* pos : {pos1, pos2})
        if (pos && pos->m_pElement && pos->m_pElement->GetParent() == this && pos->m_pElement->IsType(FlowStart))
            MovePositionPastChild(pos);
    Dissolve(transaction);
}

void CBlockQuote::SplitQuoteAround(CHtmlNode* first, CHtmlNode* last, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent || !first || !last || first->GetParent() != this || last->GetParent() != this) return;
    // The run and what follows it go to a second quote; the run then moves out in front of it.
    CComposite* second = nullptr;
    // With A, B, C, D and a run of B to C, this leaves A in the head and B, C, D in the second
    // quote. The next split parts D off, and dissolving the middle gives a quote with A, then B
    // and C bare, then a quote with D. If the run starts at the first child there is no second
    // quote and the head itself is the middle.
    CComposite* head = SplitAtChild(first, second, transaction);
    CComposite* middle = second ? second : head;
    CComposite* rest = nullptr;
    middle = middle->SplitAfterChild(last, rest, transaction);
    if (auto* quote = dynamic_cast<CBlockQuote*>(middle)) quote->DissolveQuote(transaction, nullptr, nullptr);
}

int CBlockQuote::WrapAt(CHtmlNode* element, CElementPos* pos, CEditTransaction* transaction)
{
    // The end-of-document node is not wrapped. The quote is inserted in front of it instead, and
    // the caret goes to the quote's first position.
    if (element->IsType(EOD)) {
        if (CComposite* parent = element->GetParent()) {
            parent->InsertChildBefore(element, this, transaction);
            if (pos) GetFirstPosition(*pos);
        }
        return 1;
    }
    WrapNode(element, transaction);
    return 1;
}

void IncreaseIndentChildren(CComposite* container, CEditTransaction* transaction)
{
    // True when every content child is both flagged and block content; then one quote takes them
    // all. A container holding only markers also passes, which is why the empty list is dealt with
    // below.
    bool allFlagged = container->GetChildCount() > 0;
    for (CHtmlNode* child : container->GetChildren())
        if (!child->IsStructuralMarker() && (!child->IsDirty() || !IsBlockContent(child))) allFlagged = false;
    if (allFlagged) {
        auto* quote = new CBlockQuote();
        std::vector<CHtmlNode*> children;
        for (CHtmlNode* child : container->GetChildren())
            if (!child->IsStructuralMarker()) children.push_back(child);
        if (children.empty()) {
            quote->FreeIfUnreferenced();
            return;
        }
        // The quote goes in while the first child is still there to mark the place. Each child is
        // then removed from the container before the quote takes it, in the original order.
        container->InsertChildBefore(children.front(), quote, transaction);
        for (CHtmlNode* child : children) {
            container->RemoveChildAt(child, transaction);
            quote->AddChild(child, transaction);
        }
        return;
    }
    // Loops over a copy, because indenting a child can change the container's list. The parent
    // test skips children that an earlier step has already moved elsewhere.
    std::vector<CHtmlNode*> children = container->GetChildren();
    for (CHtmlNode* child : children)
        if (child->IsDirty() && child->GetParent() == container) child->IncreaseIndent(transaction);
}

bool DecreaseIndentAt(CHtmlNode* element, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    CComposite* quote = element->FindAncestor(BlockQuote);
    if (quote) {
        // ReleaseChild accepts direct children only, so this climbs from the element to the one
        // right under the quote found.
        CHtmlNode* child = element;
        while (child && child->GetParent() != quote)
            child = child->GetParent();
        static_cast<CBlockQuote*>(quote)->ReleaseChild(child, transaction, pos1, pos2);
        return true;
    }
    // With no quote around it, a composite lowers the indent of its own content. The qualified
    // name calls the base version directly, so an override such as CBlockQuote's is not used.
    if (element->IsType(Composite))
        return static_cast<CComposite*>(element)->CComposite::DecreaseIndent(transaction, pos1, pos2);
    return false;
}
