/*
 * Turns parse records into links, named targets, kept tags, comments and applets, writes them back
 * as HTML, and carries out edits around links and applets. The constructors copy the record
 * fields, putting kept text and alignment codes through the two helpers at the top, and the write
 * methods rebuild the tag from those fields. An anchor refuses other anchors, so inserting at one
 * usually means splitting it or passing the node to its parent. An applet saves its children as
 * text and then holds a placeholder box, which sends writing back to the applet and typed text to
 * the applet's parent.
 */
#include "elements/Inline.h"

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/Image.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

using namespace ElementType;

// Each CR, and each CR LF pair, becomes one LF: "a\r\nb\rc" gives "a\nb\nc". A lone LF passes
// unchanged, and a null text gives an empty string.
CString WithLfLineEnds(const char* text)
{
    std::string out;
    if (!text) return CString();
    for (const char* at = text; *at; ++at) {
        if (*at != '\r') {
            out += *at;
            continue;
        }
        out += '\n';
        // Skips the LF of a CR LF pair so that it does not count as a second line end. Looking one
        // ahead stays in bounds, because after a CR there is at least the terminating zero.
        if (at[1] == '\n') ++at;
    }
    return CString(out);
}

// The two numberings differ by gaps: 4 becomes 3, and 6 to 14 become 4 to 12, so 9 gives 7
// (bottom). The rest, 3 and 5 included, gives 0, for which the writers put out no align attribute.
int ConvertStyleCode(int parserCode)
{
    switch (parserCode) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return parserCode >= 6 && parserCode <= 14 ? parserCode - 2 : 0;
    }
}

// --- Anchors -------------------------------------------------------------------------------------

CAnchor::CAnchor()
{
    SetType(Anchor);
    m_nExtra = HC_A;
}

CAnchor::CAnchor(const CString& href, const CString& target) : CAnchor()
{
    SetHrefAndTarget(href, target);
}

// A node without an anchor record leaves the anchor with an empty link and no name.
CAnchor::CAnchor(const ParseNode& node) : CAnchor()
{
    auto* record = dynamic_cast<const AnchorRecord*>(node.record);
    if (!record) return;
    m_link.m_nFlags = record->linkFlags;
    m_link.m_strExtra = CString(record->extraAttributes);
    if (const LinkRecord* link = record->link) {
        m_link.m_strHref = CString(link->href);
        m_link.m_strRel = CString(link->rel);
        m_link.m_strTitle = CString(link->title);
        m_link.m_strRev = CString(link->rev);
        m_link.m_strTarget = CString(link->target);
        m_link.m_strMethods = CString(link->methods);
        // An attribute given empty ("href=\"\"" links to the page itself) is written back as it
        // was, with the attributes not modelled.
        const struct
        {
            const char* name;
            const char* value;
        } given[] = {{"href", link->href}, {"title", link->title}, {"target", link->target}, {"rel", link->rel}};
        // A null value means the attribute was absent, an empty one that it was given without
        // content. The fields alone cannot tell these apart, and WriteAnchor omits empty fields,
        // so the empty attribute travels in the extra text instead.
        for (const auto& attribute : given)
            if (attribute.value && !*attribute.value) m_link.m_strExtra += CString(" ") + attribute.name + "=\"\"";
    }
    // Stands outside the link branch, so an anchor that has a name but no link keeps its name.
    if (record->name) SetName(record->name);
}

void CAnchor::SetHrefAndTarget(const CString& href, const CString& target)
{
    m_link.m_strHref = href;
    m_link.m_strTarget = target;
}

// Shared by both write methods, which differ just in whether all children or the marked ones go
// between the tags. Empty fields write no attribute.
void CAnchor::WriteAnchor(CHtmlFormatter& out, bool markedOnly)
{
    CString tag = "<a";
    CString name = GetName();
    if (!name.IsEmpty()) tag += " name=\"" + EncodeAttributeValue(name, out) + "\"";
    if (!m_link.m_strTitle.IsEmpty()) tag += " title=\"" + EncodeAttributeValue(m_link.m_strTitle, out) + "\"";
    if (!m_link.m_strHref.IsEmpty()) tag += " HREF=\"" + EncodeAttributeValue(m_link.m_strHref, out) + "\"";
    if (!m_link.m_strTarget.IsEmpty()) tag += " target = \"" + EncodeAttributeValue(m_link.m_strTarget, out) + "\"";
    // What a browser still reads of the tag: its relation and the attributes not modelled.
    if (!m_link.m_strRel.IsEmpty()) tag += " rel=\"" + EncodeAttributeValue(m_link.m_strRel, out) + "\"";
    // Appended unencoded and without a separator, so the extra text must bring its own leading
    // blank and be valid attribute text already.
    tag += m_link.m_strExtra;
    tag += ">";
    out.WriteString(tag);
    if (markedOnly)
        WriteMarkedChildren(out);
    else
        WriteChildrenWithFonts(out, false);
    out.WriteString("</a>");
}

void CAnchor::WriteHtml(CHtmlFormatter& out)
{
    WriteAnchor(out, false);
}

void CAnchor::WriteMarkedHtml(CHtmlFormatter& out)
{
    WriteAnchor(out, true);
}

// Answers with the parent and marks it on the way; an anchor that has no parent answers with
// itself and marks nothing.
CHtmlNode* CAnchor::GetNode()
{
    if (!GetParent()) return this;
    GetParent()->SetMark(true);
    return GetParent();
}

// Refusing anchors here keeps links from nesting, which HTML does not allow. Null is refused too.
bool CAnchor::CanContain(const CHtmlNode* node) const
{
    return node && node->IsInlineContent() && !node->IsType(Anchor);
}

// Content the anchor cannot hold climbs to the parent. The result is the composite that took the
// node, or null when there is no parent to ask.
CComposite* CAnchor::AddContent(CHtmlNode* node)
{
    if (CanContain(node)) {
        AddChild(node, nullptr);
        return this;
    }
    return GetParent() ? GetParent()->AddContent(node) : nullptr;
}

void CAnchor::ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                              CEditTransaction* transaction)
{
    // These two operations are handed to the enclosing text block with the same positions; without
    // such a block nothing happens.
    if (operation == 8 || operation == 9) {
        if (CComposite* block = FindAncestor(TextBlock))
            block->ApplyCharFormat(format, operation, pos1, pos2, transaction);
        return;
    }
    CComposite::ApplyCharFormat(format, operation, pos1, pos2, transaction);
}

void CAnchor::IncreaseIndent(CEditTransaction* transaction)
{
    if (CComposite* text = FindAncestor(Text)) text->IncreaseIndent(transaction);
}

void CAnchor::InsertBetweenHalves(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                                  CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent) return;
    bool before = child == GetFirstChild() && !after;
    CComposite* second = nullptr;
    CComposite* first = SplitAtChildSide(child, second, before ? 0 : 1, transaction);
    // The parent's method takes its reference child as a CHtmlNode pointer by reference, so it
    // needs a variable of exactly that type, which it may change.
    CHtmlNode* reference = first;
    parent->MergeOrInsertNextTo(node, reference, !before || second != nullptr, pos, transaction);
}

void CAnchor::InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                                    CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent) return;
    // At either outer edge no split is needed: the parent places the node beside the whole anchor.
    if ((child == GetFirstChild() && !after) || (child == GetLastChild() && after)) {
        parent->InsertTextBlockNextTo(node, this, after, paraFormat, pos, transaction);
        return;
    }
    // Inside the anchor, other nodes take the general composite path. An anchor must go between
    // two halves, since it cannot stand within this one.
    if (!node->IsType(Anchor)) {
        CComposite::InsertTextBlockNextTo(node, child, after, paraFormat, pos, transaction);
        return;
    }
    InsertBetweenHalves(node, child, after, pos, transaction);
}

void CAnchor::InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                           CEditTransaction* transaction)
{
    InsertBetweenHalves(node, child, after, pos, transaction);
    // The caller's child now refers to the inserted node, so a following insertion continues from
    // there.
    child = node;
}

void CAnchor::MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                  CEditTransaction* transaction)
{
    InsertBetweenHalves(node, child, after, pos, transaction);
    child = node;
}

void CAnchor::Unlink(CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent) return;
    // Taking the first child each time and placing it before the anchor keeps the order: children
    // x, y end up as x, y, anchor, and the anchor is then removed.
    while (!IsEmpty()) {
        CHtmlNode* child = RemoveFirstChild(transaction);
        parent->InsertChildBefore(this, child, transaction);
    }
    UnregisterNameUndoable(transaction);
    parent->RemoveChildAt(this, transaction);
    // Comes last, since the anchor may be gone afterwards; no member may be used after it.
    FreeIfDropped(transaction);
}

// A position without an element makes the range unlinkable.
bool IsRangeLinkable(const CElementPos& start, const CElementPos& end)
{
    if (!start.m_pElement || !end.m_pElement) return false;
    return CHtmlNode::WalkRange(start.m_pElement, end.m_pElement, [](CHtmlNode* node) {
        // Containers on the way are judged by their leaves.
        return node->IsType(Composite) || node->CanBeLinked();
    });
}

CTarget::CTarget(const CString& name)
{
    SetType(Target);
    SetName(name);
}

void CTarget::WriteHtml(CHtmlFormatter& out)
{
    out.WriteString("<a");
    out.WriteString(" name=\"");
    out.WriteString(EncodeAttributeValue(GetName(), out));
    out.WriteString("\"");
    out.WriteString(">");
    out.WriteString("</a>");
}

// --- Unmodelled tags -----------------------------------------------------------------------------

CUnknown::CUnknown()
{
    SetType(Unknown);
    SetFlags(24);
}

CUnknown::CUnknown(const CString& text, bool endTag) : CUnknown()
{
    m_strText = text;
    m_bEndTag = endTag ? 1 : 0;
}

CUnknown::CUnknown(const ParseNode& node) : CUnknown()
{
    if (auto* record = dynamic_cast<const UnlistedTagRecord*>(node.record)) {
        m_bEndTag = record->endTag;
        m_strText = WithLfLineEnds(record->text);
    }
}

// Raw text goes out without brackets or encoding, but still after the call that handles the blank
// before it.
void CUnknown::WriteHtml(CHtmlFormatter& out)
{
    WriteBlankBefore(out);
    if (m_bRaw) {
        out.WriteString(m_strText);
        return;
    }
    CString tag = m_bEndTag ? "</" : "<";
    tag += m_strText;
    tag += ">";
    out.WriteString(tag);
}

// --- Comments ------------------------------------------------------------------------------------

CComment::CComment(int kind) : m_nKind(kind)
{
    SetType(Comment);
}

CComment::CComment(const ParseNode& node) : CComment(98)
{
    if (auto* record = dynamic_cast<const CommentRecord*>(node.record)) {
        m_strText = WithLfLineEnds(record->text);
        m_strTagName = CString(record->tagName);
        // A tag name that is present, even an empty one, makes kind 99; a null one leaves a plain
        // comment.
        m_nKind = record->tagName ? 99 : 98;
    }
}

void CComment::WriteHtml(CHtmlFormatter& out)
{
    if (m_nKind == 98)
        out.WriteString("<!-- " + m_strText + " -->");
    else
        out.WriteString("<!-- tagname=\"" + EncodeForScriptPage(m_strTagName, out) + "\" -->");
}

// Without a page, or without a request handler on it, there is nobody to ask and deletion is
// allowed. Otherwise only the answer Delete permits it.
bool CComment::CanDelete()
{
    const CHTMLDoc* page = GetPage();
    CUserRequests* requests = page ? page->GetRequests() : nullptr;
    return !requests || Decide(*requests, CDeleteCommentRequest()) == DeleteComment::Delete;
}

// Any kind other than 98 and 99 leaves the caller's string unchanged.
void CComment::GetTooltipText(CString& out)
{
    if (m_nKind == 98) {
        m_strTooltip = "Comment: " + m_strText;
        out = m_strTooltip;
    } else if (m_nKind == 99)
        out = m_strTagName;
}

// The prefix is seven characters long and its case is ignored. It must start the text, so a
// leading blank makes the comment an ordinary one.
bool CComment::IsMarkerComment() const
{
    return m_nKind == 98 && m_strText.GetLength() >= 7 && m_strText.Left(7).CompareNoCase("MIRVAN:") == 0;
}

// --- Applets -------------------------------------------------------------------------------------

CApplet::CApplet()
{
    SetType(Applet);
}

// Parameters are not taken from the record; they are added through AddParam and written in the
// order added.
CApplet::CApplet(const AppletRecord& record) : CApplet()
{
    m_strCodebase = CString(record.codebase);
    m_strCode = CString(record.code);
    m_strName = CString(record.name);
    m_strAlt = CString(record.alt);
    m_nAlign = ConvertStyleCode(record.align);
    m_nWidth = record.width;
    m_nHeight = record.height;
    m_nHSpace = record.hspace;
    m_nVSpace = record.vspace;
    m_strExtra = CString(record.extraAttributes);
}

// Must not write the children: the placeholder box writes itself by calling this method, so the
// two would call each other without end.
void CApplet::WriteHtml(CHtmlFormatter& out)
{
    static const char* const kAlign[] = {"",       "left",    "indent",    "right",   "float",     "top", "middle",
                                         "bottom", "decimal", "absmiddle", "texttop", "absbottom", "all"};
    CString tag = "<applet";
    if (!m_strCodebase.IsEmpty()) tag += " codebase=\"" + EncodeAttributeValue(m_strCodebase, out) + "\"";
    if (!m_strCode.IsEmpty()) tag += " code=\"" + EncodeAttributeValue(m_strCode, out) + "\"";
    if (!m_strName.IsEmpty()) tag += " name=\"" + EncodeAttributeValue(m_strName, out) + "\"";
    if (!m_strAlt.IsEmpty()) tag += " alt=\"" + EncodeAttributeValue(m_strAlt, out) + "\"";
    if (m_nAlign >= 1 && m_nAlign <= 12) tag += CString(" align=\"") + kAlign[m_nAlign] + "\"";
    CString sizes;
    // Sizes and spacing are written even when they are 0, unlike the text attributes, which are
    // left out when empty.
    sizes.Format(" height=\"%d\" width=\"%d\" hspace=\"%d\" vspace=\"%d\"", m_nHeight, m_nWidth, m_nHSpace, m_nVSpace);
    tag += sizes;
    tag += m_strExtra;
    tag += ">";
    out.WriteString(tag);
    for (const CParam& param : m_params) {
        CString text = "<param";
        // Encoded like the applet's own attributes: a quote or '<' in a value would otherwise end
        // the attribute early and change the page the next time it is read.
        if (!param.m_strName.IsEmpty()) text += " name=\"" + EncodeAttributeValue(param.m_strName, out) + "\"";
        if (!param.m_strValue.IsEmpty()) text += " value=\"" + EncodeAttributeValue(param.m_strValue, out) + "\"";
        text += ">";
        out.WriteString(text);
    }
    // Captured text is already HTML from the children's own writers, so it is not encoded again.
    if (!m_strCaptured.IsEmpty()) out.WriteString(m_strCaptured);
    out.WriteString("</applet>");
}

void CApplet::AddParam(const char* name, const char* value)
{
    CParam param;
    param.m_strName = CString(name);
    param.m_strValue = CString(value);
    m_params.push_back(param);
}

// Call this before ResetChildren: with the placeholder box as a child, the capture would contain
// the whole applet tag. Repeated captures append to the earlier text.
void CApplet::CaptureInnerText()
{
    // Kept as the children would write it, line breaks included (they separate words).
    CMemoryHtmlFormatter text(false);
    WriteChildrenHtml(text);
    m_strCaptured += CString(text.Take());
    DeleteAllChildren();
}

void CApplet::ResetChildren()
{
    DeleteAllChildren();
    AppendRaw(new CAppletBox());
}

// Carries the same type as the applet itself, so the type alone does not tell the box from its
// container.
CAppletBox::CAppletBox()
{
    SetType(Applet);
}

// Writing the box writes the full applet; a box without a parent writes nothing.
void CAppletBox::WriteHtml(CHtmlFormatter& out)
{
    if (CComposite* applet = GetParent()) applet->WriteHtml(out);
}

// Text typed at the box becomes a new run beside the applet, in the applet's parent, because the
// applet's children are not written out.
void CAppletBox::InsertTextAtPosition(unsigned charCode, CElementPos& pos, int delta, CEditTransaction* transaction,
                                      const CCharFormat& format)
{
    CComposite* applet = GetParent();
    CComposite* parent = applet ? applet->GetParent() : nullptr;
    // Checked before the run is created, so that no run is left without an owner.
    if (!parent) return;
    auto* run = new CTString();
    CString text;
    CTString::AppendCharCode(text, charCode);
    run->SetText(text);
    run->m_nAttributes = format.m_nAttributes;
    // The moved offset picks the side: with an end offset of 1, offset 0 and delta 0 insert before
    // the applet, while delta 1 inserts after it.
    bool after = pos.m_nOffset + delta >= GetEndOffset();
    parent->InsertTextBlockNextTo(run, applet, after, format.m_nParaFormat, &pos, transaction);
    // Set after the insertion, so the caller's position ends at the start of the new run whatever
    // the insertion did to it.
    pos = CElementPos(run, 0);
}
