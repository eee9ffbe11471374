// What a container holds, found by walking it, and its children written as HTML.

#include "elements/Composite.h"

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/Inline.h"
#include "platform/html/HtmlFormatter.h"
#include "elements/NodeActions.h"
#include "elements/TString.h"
#include "platform/htmlparse/HtmlParser.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace ElementType;

// --- Walks and queries ------------------------------------------------------------------------

int CComposite::CountContentChildren() const
{
    return static_cast<int>(
        std::count_if(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return !c->IsStructuralMarker(); }));
}

CHtmlNode* CComposite::GetNextContentSibling() const
{
    const CHtmlNode* at = this;
    while (at && at->GetParent()) {
        CHtmlNode* next = at->GetNextSibling();
        if (next && next->IsType(EOD)) return nullptr;
        if (next && !next->IsStructuralMarker()) return next;
        at = at->GetParent();
    }
    return nullptr;
}

void CComposite::MovePositionPastChild(CElementPos* pos)
{
    if (!pos || !pos->m_pElement || pos->m_pElement->GetParent() != this) return;
    for (CHtmlNode* at = this; at; at = at->GetParent())
        for (CHtmlNode* next = at->GetNextSibling(); next; next = next->GetNextSibling())
            if (next->GetFirstPosition(*pos)) return;
}

CHtmlNode* CComposite::FirstLeafSkipUnknown()
{
    CHtmlNode* node = this;
    while (node->IsType(Composite)) {
        CHtmlNode* first = static_cast<CComposite*>(node)->GetFirstChild();
        if (!first) return node->GetNextLeafSkipUnknown();
        node = first;
    }
    return node->IsType(Unknown) ? node->GetNextLeafSkipUnknown() : node;
}

CHtmlNode* CComposite::LastLeafSkipUnknown()
{
    CHtmlNode* node = this;
    while (node->IsType(Composite)) {
        CHtmlNode* last = static_cast<CComposite*>(node)->GetLastChild();
        if (!last) return node->GetPrevLeafSkipUnknown();
        node = last;
    }
    return node->IsType(Unknown) ? node->GetPrevLeafSkipUnknown() : node;
}

CHtmlNode* CComposite::FirstLeaf()
{
    // An applet's children are its parameters, not content the caret can reach.
    if (IsType(Applet)) return nullptr;
    CHtmlNode* first = GetFirstChild();
    if (!first) return nullptr;
    return first->IsType(Composite) ? static_cast<CComposite*>(first)->FirstLeaf() : first;
}

CHtmlNode* CComposite::LastLeaf()
{
    CHtmlNode* last = GetLastChild();
    if (!last) return nullptr;
    return last->IsType(Composite) ? static_cast<CComposite*>(last)->LastLeaf() : last;
}

namespace {
// Depth-first search below a container for the first form control after `after`.
CHtmlNode* FindFormControlBelow(const CComposite* container, const CHtmlNode* after, bool& passed)
{
    for (CHtmlNode* child : container->GetChildren()) {
        if (child->IsType(FormControl)) {
            if (passed) return child;
            if (child == after) passed = true;
        }
        if (child->IsType(Composite))
            if (CHtmlNode* found = FindFormControlBelow(static_cast<CComposite*>(child), after, passed)) return found;
    }
    return nullptr;
}
} // namespace

CHtmlNode* CComposite::FindNextFormControl(const CHtmlNode* after)
{
    bool passed = after == nullptr;
    return FindFormControlBelow(this, after, passed);
}

CHtmlNode* CComposite::FindChildContaining(const CHtmlNode* node) const
{
    for (CHtmlNode* child : m_children)
        if (child->ContainsNode(node)) return child;
    return nullptr;
}

bool CComposite::IsAllTextBlank() const
{
    for (CHtmlNode* child : m_children) {
        if (child->IsStructuralMarker()) continue;
        if (!child->IsType(TString)) return false;
        CString text = static_cast<CTString*>(child)->GetText();
        if (!text.TrimRight().IsEmpty()) return false;
    }
    return true;
}

void CComposite::WriteChildrenHtml(CHtmlFormatter& out)
{
    for (CHtmlNode* child : m_children)
        child->WriteHtml(out);
}

void CComposite::WriteMarkedChildren(CHtmlFormatter& out)
{
    for (CHtmlNode* child : m_children) {
        // A child partly in the range writes its marked part.
        if (!child->GetMarkFlag()) continue;
        child->WriteMarkedHtml(out);
        child->ClearMark();
    }
}

void CComposite::WriteChildrenWithFonts(CHtmlFormatter& out, bool markedOnly)
{
    CComposite* page = GetHtmlDoc();
    CTString::CPageColors colors;
    colors.m_text = page ? page->GetTextColor() : 0;
    colors.m_link = page ? page->GetLinkColor() : colors.m_link;
    CTString::CFontRun current;
    auto resetFont = [&] {
        current = CTString::CFontRun();
        current.m_color = colors.m_text;
    };
    resetFont();
    CFormatTags tags;
    // Writing the marked part clears marks as it goes: it walks a copy of the list. A plain write
    // changes nothing and walks the list itself.
    std::vector<CHtmlNode*> marked;
    if (markedOnly) marked = m_children;
    const std::vector<CHtmlNode*>& children = markedOnly ? marked : m_children;
    // Whether a reader takes the end of a line right after the child of a whole write: a blank
    // there would be dropped. Inside a link, the link's end tag still follows.
    auto endsLine = [&](std::size_t index) {
        if (IsType(Anchor)) return false;
        if (index + 1 >= m_children.size()) return true;
        const CHtmlNode* after = m_children[index + 1];
        return after->IsType(LineBrk) || after->IsType(ParaBrk) || after->IsType(EOD) || after->IsBlockLevel();
    };
    for (std::size_t index = 0; index < children.size(); ++index) {
        CHtmlNode* child = children[index];
        if (markedOnly && !child->GetMarkFlag()) continue;
        if (child->IsType(Element)) {
            auto* leaf = static_cast<CElement*>(child);
            if (leaf->IsType(TString)) {
                // The font and the format tags change together, so that every tag closes inside
                // the one it opened in.
                auto* run = static_cast<CTString*>(leaf);
                CFormatTags::Font font = CFormatTags::Font::None;
                const bool sameFont = run->HasFontOf(current, colors);
                if (sameFont)
                    font = tags.FontOpen() ? CFormatTags::Font::Same : CFormatTags::Font::None;
                else if (run->NeedsFontTag(current, colors))
                    font = CFormatTags::Font::New;
                const CString fontTag = font == CFormatTags::Font::None
                                            ? CString()
                                            : run->FormatFontOpen(run->GetSizeValue(), colors.m_text);
                out.WriteString(tags.MoveTo(leaf->m_nAttributes, leaf->m_nInnerAttributes, leaf->m_nReopenedAttributes,
                                            font, fontTag));
                // A run of the same font leaves the font written as it was.
                if (!sameFont) {
                    current.m_nSizeValue = run->GetSizeValue();
                    current.m_color = run->GetEffectiveColor(colors);
                    if (current.m_face.Compare(run->GetFace()) != 0) current.m_face = run->GetFace();
                    if (current.m_extra.Compare(run->m_extraFontAttributes) != 0)
                        current.m_extra = run->m_extraFontAttributes;
                }
            } else {
                // A leaf the page had outside every font closes the open one.
                out.WriteString(tags.MoveTo(leaf->m_nAttributes, leaf->m_nInnerAttributes, leaf->m_nReopenedAttributes,
                                            leaf->m_bOutsideFont ? CFormatTags::Font::None : CFormatTags::Font::Any,
                                            CString()));
                // A font closed before the leaf is opened again by the next run that has one.
                if (!tags.FontOpen()) resetFont();
            }
            current.m_bOpen = tags.FontOpen();
            // The formats open around a tag the model does not know hold it, as in the page.
            if (leaf->IsType(Unknown)) tags.Hold();
            if (markedOnly) {
                leaf->WriteMarkedHtml(out);
                leaf->SetMark(false);
            } else if (leaf->IsType(TString) && tags.Open() == 0 && !current.m_bOpen && endsLine(index))
                static_cast<CTString*>(leaf)->WriteHtmlAtLineEnd(out);
            else
                leaf->WriteHtml(out);
            continue;
        }
        out.WriteString(tags.CloseAll());
        if (markedOnly)
            child->WriteMarkedHtml(out);
        else
            child->WriteHtml(out);
        resetFont();
    }
    out.WriteString(tags.CloseAll());
}
