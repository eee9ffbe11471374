// The page editor: typing, Enter, Backspace, Delete, deleting the selection and putting content in
// at the caret. Every edit turns the caret into an element position before the tree changes, lets
// the element model do the change inside one view edit transaction (one undo step, the changed
// lines laid out again) and places the caret again from the element position the model hands back.

#include <algorithm>
#include <optional>
#include <string>

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/MemoryFormatter.h"
#include "elements/UndoRecord.h"
#include "elements/form/Form.h"
#include "view/PageEditor.h"
#include "view/PageView.h"
#include "view/Relayout.h"

using namespace ElementType;

namespace {

CElement* LeafOf(const CElementPos& pos)
{
    CHtmlNode* node = pos.m_pElement;
    return node && node->IsType(Element) ? static_cast<CElement*>(node) : nullptr;
}

// The first place from `pos` on whose leaf takes the caret (the leaf's start when that is
// another leaf): where the caret goes after an edit took content away or put some in.
CElementPos FirstCaretPlaceFrom(CElementPos pos)
{
    CElement* leaf = LeafOf(pos);
    if (leaf && !leaf->GetParent()) leaf = nullptr;
    while (leaf && !leaf->TakesCaret())
        leaf = leaf->GetNextLeaf();
    if (leaf && leaf != pos.m_pElement) pos = CElementPos(leaf, 0);
    return pos;
}

// Whether the element under a place has something there that Delete removes. An element that
// asks before it goes (a comment) counts: the user is asked once, when it is deleted.
bool CanDeleteAt(const CLayoutPosition& place)
{
    const CElementPos pos = place.GetElementPos();
    CHtmlNode* node = pos.m_pElement;
    return node && node->GetParent() && node->HasContentAt(pos);
}

// The first paragraph break or flow start still marked after a selection's elements went.
CElement* FirstMarkedBreak(CHTMLDoc& page)
{
    CElementPos first;
    if (!page.GetFirstPosition(first)) return nullptr;
    for (CElement* leaf = LeafOf(first); leaf; leaf = leaf->GetNextLeaf())
        if (leaf->GetMarkFlag() && (leaf->IsType(ParaBrk) || leaf->IsType(FlowStart))) return leaf;
    return nullptr;
}

// When a deletion from `start` reaches `found` across a paragraph break and the paragraph after
// the break lies in a block quote that the break is not in, that paragraph's first leaf.
CElement* QuotedParagraphAfterBreak(const CHtmlNode* start, CElement* found)
{
    const CHtmlNode* brk = start && start->IsType(ParaBrk) ? start : (found->IsType(ParaBrk) ? found : nullptr);
    if (!brk || !brk->IsType(Element)) return nullptr;
    CElement* next = found == brk ? static_cast<const CElement*>(brk)->GetNextLeaf() : found;
    if (!next || next == brk) return nullptr;
    CComposite* quote = next->FindAncestor(BlockQuote);
    if (!quote || quote == brk->FindAncestor(BlockQuote) || !next->FindAncestor(TextBlock)) return nullptr;
    // Only the first leaf of the quoted paragraph: a break inside the quote merges as usual.
    CComposite* block = next->FindAncestor(TextBlock);
    return block->FindChildContaining(next) == block->GetFirstChild() && quote->FindChildContaining(next) ? next
                                                                                                          : nullptr;
}

// A position in a run split at `offset` (into two new runs) moves into the part that holds it.
void KeepAcrossSplit(CElementPos* keep, CElement* run, int offset, CElement* first, CElement* second)
{
    if (!keep || keep->m_pElement != run || !first || !second) return;
    if (keep->m_nOffset >= offset)
        *keep = CElementPos(second, keep->m_nOffset - offset);
    else
        keep->m_pElement = first;
}

// Whether inserted content holds paragraphs (or other blocks) of its own, beyond a first
// paragraph that merges into the one at the caret.
// Whether the content is only inline content: a parse gathers that into blocks that merge into
// the paragraph the content goes into.
bool IsInlineOnly(const CComposite& fragment)
{
    for (CHtmlNode* child : fragment.GetChildren())
        if (!child->IsType(TextBlock) || !static_cast<CTextBlock*>(child)->m_nMerge) return false;
    return true;
}

// Puts the fragment's nodes one after another next to `reference` in `parent`, each as it is:
// an inserted container never merges with one of the page (a merge would leave the inserted
// container's own markers behind).
void InsertBlocks(CComposite& fragment, CComposite* parent, CHtmlNode* reference, bool after,
                  CEditTransaction& transaction)
{
    const std::vector<CHtmlNode*> nodes = fragment.GetChildren();
    for (CHtmlNode* node : nodes) {
        if (node->GetParent() != &fragment) continue;
        if (parent->CanContain(node)) {
            parent->CComposite::InsertChildNextToAndRegister(node, reference, after, nullptr, &transaction);
        } else {
            // What the container cannot hold goes in a paragraph of its own.
            fragment.RemoveChildAt(node, nullptr);
            CComposite* block = CHtmlNode::WrapInTextBlock(node, 0);
            parent->CComposite::InsertChildNextToAndRegister(block, reference, after, nullptr, &transaction);
        }
        after = true;
    }
    while (!fragment.IsEmpty()) {
        CHtmlNode* rest = fragment.GetFirstChild();
        fragment.RemoveChildAt(rest, nullptr);
        rest->FreeIfUnreferenced();
    }
}

bool AtParagraphStart(CComposite& paragraph, const CElementPos& pos)
{
    CElementPos first;
    return pos.m_nOffset <= 0 && paragraph.GetFirstPosition(first) && first.m_pElement == pos.m_pElement;
}

// At the paragraph's break, or at the end of what stands before it.
bool AtParagraphEnd(CComposite& paragraph, const CElementPos& pos)
{
    CHtmlNode* last = paragraph.GetLastChild();
    if (!last || !pos.m_pElement) return false;
    // On the break itself, before or behind it, the caret stands at the paragraph's end.
    if (pos.m_pElement == last) return true;
    CElement* leaf = LeafOf(pos);
    return leaf && leaf->GetNextLeaf() == last && pos.m_nOffset >= leaf->GetEndOffset();
}

// Gives the untagged paragraph block that holds the leaf the paragraph tag, recorded for undo.
void MakeTaggedParagraph(CElement* leaf, CEditTransaction& transaction)
{
    auto* block = leaf ? static_cast<CTextBlock*>(leaf->FindAncestor(TextBlock)) : nullptr;
    if (!block || block->m_nParaFormat != 10 || !block->GetParent()) return;
    auto* clone = static_cast<CTextBlock*>(block->Clone());
    block->ReplaceWithContainer(clone, &transaction);
    clone->m_nParaFormat = 0;
}

} // namespace

CCharFormat CPageEditor::TypingFormat(const CElement& at) const
{
    if (m_caret.GetTypingFormat()) return *m_caret.GetTypingFormat();
    CCharFormat format;
    at.GetCharFormat(format);
    return format;
}

void CPageEditor::EndWhole(CViewEditTransaction& transaction)
{
    transaction.End();
    // The selection's places point into the old lines; what is left of it is an empty anchor.
    m_caret.ClearSelection();
    m_caret.Selection() = CPageSelection();
    m_view.LayoutWhole();
}

void CPageEditor::EndUnlaid(CViewEditTransaction& transaction)
{
    transaction.ForgetNoted();
    transaction.End();
    m_caret.ClearSelection();
    m_caret.Selection() = CPageSelection();
    m_view.RequestRelayout();
}

void CPageEditor::EndSplit(CViewEditTransaction& transaction, CHtmlNode* first, CHtmlNode* second, int firstLine,
                           int lastLine)
{
    EndUnlaid(transaction);
    const CSplitLines split{second, firstLine, lastLine};
    m_view.RelayoutChanged(first, false, &split);
}

CBreakWindow CPageEditor::BeginLineEdit(const CElementPos& from, const CElementPos& to) const
{
    CBreakWindow window;
    if (!m_view.IsHostedCell()) FindBreakWindow(m_view.GetLines(), from, to, window);
    return window;
}

void CPageEditor::EndLineEdit(CViewEditTransaction& transaction, const CBreakWindow& window)
{
    EndUnlaid(transaction);
    m_view.RelayoutWindow(window);
}

CBlockRun CPageEditor::BeginBlockEdit(CHtmlNode* from, CHtmlNode* to) const
{
    CBlockRun run;
    // A cell's page is laid out whole anyway.
    if (!m_view.IsHostedCell()) FindBlockRun(m_view.GetPage(), m_view.GetLines(), from, to, run);
    return run;
}

void CPageEditor::EndBlockEdit(CViewEditTransaction& transaction, const CBlockRun& run)
{
    // The run, or when the edit took its items out of their list the wider one.
    for (const CBlockRun* taken = m_view.IsHostedCell() ? nullptr : &run; taken; taken = taken->wider.get()) {
        CHtmlNode *first = nullptr, *last = nullptr;
        if (!BlocksAfterEdit(m_view.GetPage(), *taken, first, last)) continue;
        // What the edit changed lies inside the blocks between the neighbours (or is their list).
        const CHtmlNode* noted = transaction.GetNotedElement();
        bool inside = !noted || noted == taken->parent;
        for (CHtmlNode* block = first; block && !inside; block = block == last ? nullptr : block->GetNextSibling())
            for (const CHtmlNode* n = noted; n && !inside; n = n->GetParent())
                inside = n == block;
        if (inside) {
            EndSplit(transaction, first, last, taken->first, taken->last);
            return;
        }
    }
    EndWhole(transaction);
}

bool CPageEditor::InsertChar(unsigned code)
{
    // A selection the new text replaces goes first, in the same undo step.
    CViewEditTransaction transaction(m_view, true);
    const bool replacing = m_caret.Selection().IsNonEmpty();
    if (replacing) DeleteSelection(transaction);
    const CElementPos caret = m_caret.GetCaretElementPos();
    // The caret's own place, while the lines are still the ones it was placed in: at the end of
    // a line its element position names the start of the next line, and text typed at the end
    // of a wrapped line would go into a run of its own there.
    const CLayoutPosition placed = replacing ? CLayoutPosition() : m_caret.Place().m_pos;
    m_caret.DropCaret();
    transaction.Flush();
    CLayoutPosition pos = placed;
    if (!pos.m_pBox && !pos.FromElementPos(m_view.GetLines(), caret)) return false;
    // The place before the caret: typing continues the text the caret follows.
    CLayoutPosition before = pos;
    bool stepped = !pos.IsAtLineStart() && before.StepBackChar();
    if (!stepped) before = pos;
    CElementPos at = before.GetElementPos();
    CElement* element = LeafOf(at);
    // On a break or a marker with text before it on the same line, the text goes on at the end
    // of that run (a new run there would only repeat its format).
    if (element && !element->IsType(TString) && at.m_nOffset == 0 && before.m_pBox) {
        const CLayoutBox* prev = m_view.GetLines().GetPrevBox(before.m_pBox);
        CHtmlNode* prevNode = prev ? prev->GetElement() : nullptr;
        if (prevNode && prevNode->IsType(TString) && prev->GetLine() == before.m_pBox->GetLine() &&
            prev->GetEnd() == prevNode->GetTextLength() && !m_caret.GetTypingFormat()) {
            element = static_cast<CElement*>(prevNode);
            at = CElementPos(element, prev->GetEnd());
            stepped = false;
        }
    }
    if (!element || !element->GetParent()) {
        m_caret.PlaceCaret(caret);
        return false;
    }
    // The character joins the typing run it continues (one typed over a selection starts one).
    transaction.FileAsTyping(code);
    // In preformatted text a new run (typed on an empty line, or in a format of its own) changes
    // the lines between the breaks around it; a character that joins a run changes its line.
    const bool newRun = !element->IsType(TString) || m_caret.GetTypingFormat().has_value();
    const CBreakWindow window =
        newRun ? BeginLineEdit(at, CElementPos(at.m_pElement, at.m_nOffset + (stepped ? 1 : 0))) : CBreakWindow();
    element->InsertTextAtPosition(code, at, stepped ? 1 : 0, &transaction, TypingFormat(*element));
    CElement* target = LeafOf(at);
    if (!target || !target->GetParent()) {
        m_caret.PlaceCaret(caret);
        return false;
    }
    // A character joining a run changes that run's lines alone; a new run (or a new paragraph)
    // moves elements.
    if (target == element)
        transaction.End();
    else if (window.IsSet())
        EndLineEdit(transaction, window);
    else
        EndWhole(transaction);
    // Right after the typed character, even when a table or another object follows.
    if (!m_caret.PlaceCaret(CElementPos(target, target->NextCharOffset(at.m_nOffset)))) m_caret.PlaceCaret(at);
    m_caret.ShowCaretScrolled();
    return true;
}

bool CPageEditor::DeleteAt(CViewEditTransaction& transaction, CLayoutPosition place)
{
    if (m_view.GetLines().GetLines().empty()) return false;
    const CHtmlNode* start = place.GetElement();
    while (!CanDeleteAt(place)) {
        if (!place.StepForward() || place.GetElement() == start) return false;
    }
    CElementPos pos = place.GetElementPos();
    CElement* element = LeafOf(pos);
    if (!element) return false;
    m_caret.DropCaret();
    // Deleting the break before a paragraph that sits in another block quote takes that
    // paragraph out of its quote instead of pulling it into the paragraph before.
    if (CElement* next = QuotedParagraphAfterBreak(start, element)) {
        auto* quote = static_cast<CBlockQuote*>(next->FindAncestor(BlockQuote));
        CHtmlNode* child = quote->FindChildContaining(next);
        pos = CElementPos(next, 0);
        quote->ReleaseChild(child, &transaction, &pos, nullptr);
        EndWhole(transaction);
        if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
        return true;
    }
    // A character out of a longer run changes the run's lines only; anything else (a merge, an
    // element that goes) may move elements between blocks.
    const bool inRun = element->IsType(TString) && element->GetTextLength() > element->NextCharOffset(0);
    // Anything else changes the blocks that hold it and what follows it (a paragraph break that
    // goes joins the next paragraph to its own).
    CElement* next = inRun ? nullptr : element->GetNextLeaf();
    // In preformatted text a break that goes joins two lines (or two paragraphs) and a run that
    // goes changes its line: the lines between the breaks around them.
    const bool lineEdit = !inRun && (element->IsType(LineBrk) || element->IsType(ParaBrk) || element->IsType(TString));
    const CBreakWindow window =
        lineEdit ? BeginLineEdit(CElementPos(element, 0), next ? CElementPos(next, 0) : CElementPos(element, 1))
                 : CBreakWindow();
    const CBlockRun run = inRun || window.IsSet() ? CBlockRun() : BeginBlockEdit(element, next ? next : element);
    element->DeleteSelf(&transaction, &pos, nullptr);
    if (inRun)
        transaction.End();
    else if (window.IsSet())
        EndLineEdit(transaction, window);
    else
        EndBlockEdit(transaction, run);
    if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
    return true;
}

bool CPageEditor::DeleteForward()
{
    if (!m_caret.Place().IsSet()) return false;
    CViewEditTransaction transaction(m_view, true);
    if (!DeleteAt(transaction, m_caret.Place().m_pos)) return false;
    m_caret.ShowCaretScrolled();
    return true;
}

bool CPageEditor::Backspace()
{
    if (!m_caret.Place().IsSet() || m_view.GetLines().GetLines().empty() || m_caret.Place().m_pos.IsAtListStart())
        return false;
    CLayoutPosition place = m_caret.Place().m_pos;
    if (!place.StepBackChar()) return false;
    const CLayoutPosition first = place;
    while (!CanDeleteAt(place))
        if (!place.StepBack()) {
            m_caret.SetCaret(first);
            return false;
        }
    CViewEditTransaction transaction(m_view, true);
    if (!DeleteAt(transaction, place)) {
        m_caret.SetCaret(place);
        return false;
    }
    m_caret.ShowCaretScrolled();
    return true;
}

// The leaf that starts the selected range at a position: a run is split there so that the range
// covers whole elements.
static CElement* RangeStart(CElementPos pos, CEditTransaction& transaction, CElementPos* keep)
{
    CElement* leaf = LeafOf(pos);
    if (!leaf) return nullptr;
    if (leaf->IsType(TString) && pos.m_nOffset > 0 && pos.m_nOffset < leaf->GetTextLength()) {
        CTString* second = nullptr;
        CElement* first = static_cast<CTString*>(leaf)->SplitText(pos.m_nOffset, second, &transaction);
        KeepAcrossSplit(keep, leaf, pos.m_nOffset, first, second);
        return second;
    }
    if (pos.m_nOffset > 0 && pos.m_nOffset >= leaf->GetEndOffset()) return leaf->GetNextLeaf();
    return leaf;
}

// The leaf that ends the range at a position (the character at the position is not selected).
static CElement* RangeEnd(CElementPos pos, CEditTransaction& transaction, CElementPos* keep)
{
    CElement* leaf = LeafOf(pos);
    if (!leaf) return nullptr;
    if (pos.m_nOffset <= 0) return leaf->GetPrevLeaf();
    if (leaf->IsType(TString) && pos.m_nOffset < leaf->GetTextLength()) {
        CTString* second = nullptr;
        CElement* first = static_cast<CTString*>(leaf)->SplitText(pos.m_nOffset, second, &transaction);
        KeepAcrossSplit(keep, leaf, pos.m_nOffset, first, second);
        return first;
    }
    return leaf;
}

// Splits the runs at both ends of the range [from, to) so that it covers whole leaves, and
// answers its first and last leaf.
static void SplitRange(CElementPos from, const CElementPos& to, CEditTransaction& transaction, CElement*& first,
                       CElement*& last, CElementPos* keep)
{
    // The end first: when both ends are in one run, the start's run is the end split's first part.
    last = RangeEnd(to, transaction, keep);
    if (last && to.m_pElement == from.m_pElement && last != from.m_pElement) from.m_pElement = last;
    // When the start splits the run that ends the range, the range ends in the start's second part.
    CElement* startLeaf = LeafOf(from);
    const bool startSplits =
        startLeaf && startLeaf->IsType(TString) && from.m_nOffset > 0 && from.m_nOffset < startLeaf->GetTextLength();
    first = RangeStart(from, transaction, keep);
    if (startSplits && startLeaf == last) last = first;
}

bool CPageEditor::GetSelectionRange(CElementPos& from, CElementPos& to)
{
    if (!m_caret.Selection().IsNonEmpty()) return false;
    m_caret.SaveSelectionPos();
    const bool anchorFirst = !PointBefore(m_caret.Selection().m_extent.m_pt, m_caret.Selection().m_anchor.m_pt);
    from = anchorFirst ? m_caret.Selection().m_anchorPos : m_caret.Selection().m_extentPos;
    to = anchorFirst ? m_caret.Selection().m_extentPos : m_caret.Selection().m_anchorPos;
    // Two ends at one element position (a line's end and the next line's start) select nothing.
    return !(from == to);
}

std::string CPageEditor::GetSelectionHtml()
{
    CElementPos from, to;
    if (!GetSelectionRange(from, to)) return std::string();
    // The runs at the ends are split so that only the selected characters are written; the
    // splits go into a record of their own that is undone right after, leaving the page as it
    // was (the laid-out boxes never see the parts).
    CUndoRecord splits;
    std::string html;
    {
        CEditTransaction transaction(&splits);
        CElement *first = nullptr, *last = nullptr;
        SplitRange(from, to, transaction, first, last, nullptr);
        CHtmlNode* common = first && last ? first->MarkPathTo(last) : nullptr;
        // A leaf alone is written by its container, which gives it its font and attribute tags.
        if (common && common->IsType(Element) && common->GetParent()) {
            common = common->GetParent();
            common->SetMark(true);
        }
        if (common) {
            CMemoryHtmlFormatter out(false);
            if (auto* form = dynamic_cast<CForm*>(common->GetEnclosingForm()); form && form != common)
                form->WriteFormHtml(*common, out);
            else
                common->WriteMarkedHtml(out);
            html = out.Take();
        }
        m_view.GetPage().ClearMark();
    }
    splits.Undo(nullptr);
    return html;
}

std::string CPageEditor::GetSelectionText()
{
    CElementPos from, to;
    if (!GetSelectionRange(from, to)) return std::string();
    std::string text;
    for (CElement* leaf = LeafOf(from); leaf; leaf = leaf->GetNextLeaf()) {
        const int begin = leaf == from.m_pElement ? from.m_nOffset : 0;
        const bool isLast = leaf == to.m_pElement;
        if (leaf->IsType(TString)) {
            const CString& run = static_cast<CTString*>(leaf)->GetText();
            const int end = isLast ? std::min(to.m_nOffset, run.GetLength()) : run.GetLength();
            if (end > begin) text.append(static_cast<const char*>(run) + begin, static_cast<std::size_t>(end - begin));
        } else if ((leaf->IsType(ParaBrk) || leaf->IsType(LineBrk)) && !(isLast && to.m_nOffset == 0))
            text += '\n';
        if (isLast) break;
    }
    return text;
}

bool CPageEditor::InsertFragment(CHTMLDoc& fragment, CViewEditTransaction* outer)
{
    if (fragment.IsEmpty() || !m_caret.Place().IsSet()) return false;
    std::optional<CViewEditTransaction> own;
    if (!outer) own.emplace(m_view, true);
    CViewEditTransaction& transaction = outer ? *outer : *own;
    // A selection the content replaces goes first, in the same step.
    if (m_caret.Selection().IsNonEmpty()) DeleteSelection(transaction);
    m_caret.ClearSelection();
    CElementPos pos = m_caret.GetCaretElementPos();
    CElement* element = LeafOf(pos);
    if (!element || !element->GetParent()) return false;
    m_caret.DropCaret();
    transaction.Flush();
    // Ends an attempt that could not put the content in: what it split stays one step.
    auto refuse = [&] {
        EndWhole(transaction);
        if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
        return false;
    };
    // The content goes into or next to the block at the caret; inline content into preformatted
    // text changes the lines between the breaks around the caret.
    const bool inlineOnly = IsInlineOnly(fragment);
    const CBreakWindow window = inlineOnly ? BeginLineEdit(pos, pos) : CBreakWindow();
    const CBlockRun run = window.IsSet() ? CBlockRun() : BeginBlockEdit(element, element);
    CComposite* paragraph = element->FindAncestor(TextBlock);
    if (inlineOnly) {
        // Inline content joins the text at the caret.
        int side = 0;
        CHtmlNode* part = element->SplitAt(pos, side, &transaction, nullptr);
        CComposite* parent = part ? part->GetParent() : nullptr;
        if (!parent) return refuse();
        parent->InsertNodeList(&fragment, part, side != 0, &pos, &transaction);
    } else if (paragraph && paragraph->GetParent()) {
        // Blocks go between paragraphs: the one at the caret is split there first (unless the
        // caret stands at its start or its end).
        CComposite* parent = paragraph->GetParent();
        CHtmlNode* next = paragraph;
        bool after = false;
        if (AtParagraphEnd(*paragraph, pos))
            after = true;
        else if (!AtParagraphStart(*paragraph, pos)) {
            element->SplitBranchAt(pos, &transaction, paragraph);
            CElement* leaf = LeafOf(pos);
            next = leaf ? leaf->FindAncestor(TextBlock) : nullptr;
            if (!next || next->GetParent() != parent) return refuse();
        }
        // The caret goes on where the paragraph went on: the first place after the content.
        CHtmlNode* following = after ? next->GetNextSibling() : next;
        InsertBlocks(fragment, parent, next, after, transaction);
        if (!following || !following->GetFirstPosition(pos)) pos = CElementPos();
    } else {
        // Outside any paragraph (at the end marker, say): the blocks go in before or after the
        // element at the caret.
        CComposite* parent = element->GetParent();
        const bool after = pos.m_nOffset > 0 && pos.m_nOffset >= element->GetEndOffset();
        InsertBlocks(fragment, parent, element, after, transaction);
        if (after) pos = CElementPos();
    }
    if (!pos.m_pElement) {
        CElementPos last;
        if (m_view.GetPage().GetLastPosition(last)) pos = last;
    }
    // The content lands in the block at the caret or in new blocks next to it.
    if (window.IsSet())
        EndLineEdit(transaction, window);
    else
        EndBlockEdit(transaction, run);
    // The caret goes to the first place after the inserted content that takes it.
    pos = FirstCaretPlaceFrom(pos);
    if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
    m_caret.ShowCaretScrolled();
    m_view.RequestRelayout();
    return true;
}

bool CPageEditor::InsertHtml(const std::string& html, CViewEditTransaction* outer)
{
    // The content is built as a page of its own (with this page's factory for tables, forms and
    // frame sets, and its base sizes), without its end marker, and its elements move into the page.
    CHTMLDoc fragment;
    fragment.m_pFactory = m_view.GetPage().m_pFactory;
    fragment.SetStyleSizes(m_view.GetPage().GetStyleSizes());
    // The editor's own HTML is UTF-8, as the page's text.
    const PageEncoding utf8{PageCharset::Utf8, false};
    const bool loaded = fragment.LoadBuffer(html, &utf8);
    // What its build kept to tell goes to the page on screen, whose window tells it.
    CPageView* top = m_view.GetTopLevelView();
    (top ? top : &m_view)->GetPage().KeepBuildMessages(fragment.TakeBuildMessages());
    if (!loaded) return false;
    if (CHtmlNode* end = fragment.GetLastChild(); end && end->IsType(EOD)) {
        fragment.RemoveChildAt(end, nullptr);
        end->FreeIfUnreferenced();
    }
    return InsertFragment(fragment, outer);
}

CTextBlock* CPageEditor::PlainTextBlock(const std::string& text, int paragraphFormat, bool merge)
{
    // The text's lines joined by line breaks, tabs as four spaces; the block's paragraph break
    // stays last.
    auto* block = new CTextBlock(paragraphFormat, 0, 1, merge ? 1 : 0);
    CString current;
    auto flush = [&] {
        if (current.IsEmpty()) return;
        block->AddChild(new CTString(current), nullptr);
        current.Empty();
    };
    for (const char c : text) {
        switch (c) {
        case '\t': current += "    "; break;
        case '\n':
            flush();
            block->AddChild(new CLineBrk(), nullptr);
            break;
        case '\r':
        case '\0': break;
        default: current += c;
        }
    }
    flush();
    if (block->GetChildCount() <= 1) {
        block->FreeIfUnreferenced();
        return nullptr;
    }
    return block;
}

bool CPageEditor::InsertPlainText(const std::string& text, CViewEditTransaction* outer, int paragraphFormat)
{
    // Without a format of its own, one paragraph that merges into the paragraph at the caret.
    CTextBlock* block = PlainTextBlock(text, paragraphFormat < 0 ? 10 : paragraphFormat, paragraphFormat < 0);
    if (!block) return false;
    CHTMLDoc fragment;
    fragment.AppendChild(block, nullptr);
    return InsertFragment(fragment, outer);
}

bool CPageEditor::DeleteSelection(CViewEditTransaction& transaction, CElementPos* keep)
{
    if (!m_caret.Selection().IsNonEmpty()) return false;
    CElementPos from, to;
    const bool has = GetSelectionRange(from, to);
    m_caret.ClearSelection();
    if (!has) return false;
    m_caret.DropCaret();
    // The blocks the range touches, while the lines still show them.
    const CBlockRun run = BeginBlockEdit(from.m_pElement, to.m_pElement);
    CElement *first = nullptr, *last = nullptr;
    SplitRange(from, to, transaction, first, last, keep);
    CHTMLDoc& page = m_view.GetPage();
    CHtmlNode* common = first && last ? first->MarkPathTo(last) : nullptr;
    if (!common) {
        page.ClearMark();
        EndWhole(transaction);
        if (!m_caret.PlaceCaret(from)) m_caret.RelocateAfterLayout(from);
        return false;
    }
    common->MarkAncestorsBelow(&page);
    CElementPos pos(first, 0);
    CElementPos endPos(last, last->GetEndOffset());
    CComposite* parent = common->GetParent();
    common->DeleteIfMarked(&transaction, &pos, &endPos);
    CComposite* holder = parent ? parent : (common->IsType(Element) ? nullptr : static_cast<CComposite*>(common));
    if (holder && holder != &page && holder->IsEmpty() && holder->GetParent())
        holder->GetParent()->RemoveChildAndPrune(holder, &transaction, &pos, &endPos);
    // The marked breaks that are left join what stood before and after the range (two paragraphs
    // become one), recorded like the rest of the deletion.
    for (CElement* mark = FirstMarkedBreak(page); mark; mark = FirstMarkedBreak(page)) {
        mark->SetMark(false);
        if (mark->IsEmpty()) mark->DeleteSelf(&transaction, &pos, &endPos);
    }
    page.ClearMark();
    EndBlockEdit(transaction, run);
    // The caret goes to the first place after the deleted range that takes it.
    pos = FirstCaretPlaceFrom(pos);
    if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
    m_caret.ShowCaretScrolled();
    return true;
}

bool CPageEditor::DeleteSelectedRange()
{
    if (m_view.IsDisplayOnly() || !m_caret.Selection().IsNonEmpty()) return false;
    CViewEditTransaction transaction(m_view, true);
    return DeleteSelection(transaction);
}

int CPageEditor::OnEnter(bool shift, bool ctrl)
{
    // A selection the new text replaces goes first, in the same undo step.
    CViewEditTransaction transaction(m_view, true);
    if (m_caret.Selection().IsNonEmpty()) DeleteSelection(transaction);
    CElementPos pos = m_caret.GetCaretElementPos();
    m_caret.DropCaret();
    transaction.Flush();
    CElement* element = LeafOf(pos);
    if (!element || !element->GetParent()) {
        m_caret.PlaceCaret(pos);
        return -1;
    }
    if (shift) {
        const CBreakWindow window = BeginLineEdit(pos, pos);
        auto* lineBreak = new CLineBrk();
        element->InsertNodeAtPosition(lineBreak, pos, &transaction);
        if (!lineBreak->GetParent()) {
            // Nothing here takes a line break (the place's container refused it).
            lineBreak->FreeIfUnreferenced();
            EndWhole(transaction);
            if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
            return -1;
        }
        if (window.IsSet())
            EndLineEdit(transaction, window);
        else
            EndWhole(transaction);
        CElement* after = LeafOf(pos);
        if (after && after->IsType(LineBrk)) pos = CElementPos(after->GetNextLeaf(), 0);
        if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
        m_caret.ShowCaretScrolled();
        return 0;
    }
    // A place at the end of a leaf is the place before the leaf that follows it: the split then
    // leaves the text before the caret whole in the first part.
    if (pos.m_nOffset > 0 && pos.m_nOffset >= element->GetEndOffset())
        if (CElement* next = element->GetNextLeaf(); next && next->GetParent() == element->GetParent()) {
            element = next;
            pos = CElementPos(next, 0);
        }
    CComposite* text = element->FindAncestor(Text);
    CComposite* item = element->FindAncestor(ListItem);
    CComposite* form = element->FindAncestor(Form);
    if (form && item && form->FindAncestor(ListItem) == item) item = nullptr;
    CComposite* top = text;
    int result = 0;
    if (item) {
        if (ctrl) {
            top = item;
            result = 1;
        } else if (!text || (text->GetFirstChild() == element && pos.m_nOffset == 0)) {
            m_caret.PlaceCaret(pos);
            return 1;
        }
    }
    if (!top) {
        // No paragraph around the caret (the end of the page): a new empty paragraph goes in.
        CCharFormat format = TypingFormat(*element);
        // A new paragraph comes with its closing break.
        auto* block = new CTextBlock(format.m_nParaFormat);
        if (CComposite* parent = element->GetParent())
            parent->InsertNodeNextTo(block, element, false, &pos, &transaction);
        if (!block->GetParent()) block->FreeIfUnreferenced(); // nothing here took it
        EndWhole(transaction);
        if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
        m_caret.ShowCaretScrolled();
        return 0;
    }
    const bool untagged = top == text && text->IsType(TextBlock) && static_cast<CTextBlock*>(text)->m_nParaFormat == 10;
    CComposite* parent = top->GetParent();
    // Preformatted text split in two changes the lines between the breaks around the caret.
    const CBreakWindow window = top == text ? BeginLineEdit(pos, pos) : CBreakWindow();
    // A paragraph whose own lines show nothing else can take the two parts' lines in their place.
    int firstLine = -1, lastLine = -1;
    const bool ownLines = !window.IsSet() && top == text && top->IsType(TextBlock) && !m_view.IsHostedCell() &&
                          FindOwnLines(m_view.GetLines(), top, firstLine, lastLine);
    CHtmlNode* const before = ownLines ? top->GetPrevSibling() : nullptr;
    CHtmlNode* const after = ownLines ? top->GetNextSibling() : nullptr;
    // Else the blocks around it whose lines do (a list item's paragraph: the list).
    const CBlockRun run = ownLines || window.IsSet() ? CBlockRun() : BeginBlockEdit(element, element);
    element->SplitBranchAt(pos, &transaction, top);
    // A paragraph without a tag of its own would be written straight after the one before it and
    // read back as one line: the new second part becomes a paragraph of its own.
    if (untagged) MakeTaggedParagraph(LeafOf(pos), transaction);
    // A paragraph split in two changes the lines of the two parts alone (a list item's split
    // may renumber the items after it: the whole list is laid out again then).
    CHtmlNode* second = LeafOf(pos);
    while (second && second->GetParent() != parent)
        second = second->GetParent();
    CHtmlNode* first = second ? second->GetPrevSibling() : nullptr;
    // The two parts stand where the paragraph stood (a split at its very start may leave it whole).
    if (window.IsSet())
        EndLineEdit(transaction, window);
    else if (ownLines && first && first->IsType(TextBlock) && second->IsType(TextBlock) &&
             first->GetPrevSibling() == before && second->GetNextSibling() == after)
        EndSplit(transaction, first, second, firstLine, lastLine);
    else
        EndBlockEdit(transaction, run);
    if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
    m_caret.ShowCaretScrolled();
    return result;
}

bool CPageEditor::LeaveList()
{
    CViewEditTransaction transaction(m_view, true);
    CElementPos pos = m_caret.GetCaretElementPos();
    CElement* element = LeafOf(pos);
    if (!element) return false;
    if (element->IsType(Bullet) && pos.m_nOffset == 1) pos.m_nOffset = 0;
    m_caret.DropCaret();
    if (!element->LeaveList(&pos, nullptr, &transaction)) {
        m_caret.PlaceCaret(pos);
        return false;
    }
    EndWhole(transaction);
    if (!m_caret.PlaceCaret(pos)) m_caret.RelocateAfterLayout(pos);
    m_caret.ShowCaretScrolled();
    return true;
}
