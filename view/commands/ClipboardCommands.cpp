#include "view/commands/ClipboardCommands.h"

#include <cstring>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/MemoryFormatter.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "elements/UndoRecord.h"
#include "elements/form/Form.h"
#include "view/PageView.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/RangeSplit.h"
#include "view/commands/ViewCommandIds.h"

using namespace ElementType;

IPageClipboard*& PageClipboardHook()
{
    static IPageClipboard* clipboard = nullptr;
    return clipboard;
}

std::string ClipboardBlockText(const void* block, std::size_t size)
{
    if (!block || !size) return {};
    const auto* bytes = static_cast<const char*>(block);
    const void* zero = std::memchr(bytes, 0, size);
    return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : size);
}

std::string CopySelectionHtml(CPageView& view)
{
    const CPageSelection& selection = view.GetSelection();
    if (!selection.IsNonEmpty()) return {};
    const CElementPos from = selection.GetStart().m_pos.GetElementPos();
    const CElementPos to = selection.GetEnd().m_pos.GetElementPos();
    if (from == to) return {};
    // The runs at the two ends are split so that only the selected characters are written; the
    // splits are undone at once, and the page's elements (which the laid-out lines show) are
    // back in place before anything is laid out.
    CUndoRecord scratch;
    std::string html;
    {
        CEditTransaction transaction(&scratch);
        const CLeafRange range = SplitRange(from, to, transaction);
        if (range.IsValid()) {
            CHtmlNode* container = range.first->MarkPathTo(range.last);
            // A leaf alone is written by its container, which adds its character tags.
            if (container && container->IsType(Element) && container->GetParent()) {
                container = container->GetParent();
                container->SetMark(true);
            }
            if (container) {
                CMemoryHtmlFormatter out(false);
                if (auto* form = static_cast<CForm*>(container->GetEnclosingForm()); form && form != container)
                    form->WriteFormHtml(*container, out);
                else
                    container->WriteMarkedHtml(out);
                html = out.Take();
            }
        }
        view.GetPage().ClearMark();
    }
    CEditTransaction rollback;
    scratch.Undo(&rollback);
    return html;
}

CComposite* PlainTextToBlock(const std::string& text, int mode)
{
    if (text.empty()) return nullptr;
    // A new block holds its paragraph break; what is added goes in before it.
    auto* block = new CTextBlock(mode == PasteMode::PlainNormal ? 10 : 2, 0, 1, 0);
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
        case '\r': break;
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

namespace {

// Whether the content holds a paragraph of its own (not only inline content, which a parse
// gathers into a block that merges into the paragraph it is pasted into).
bool HoldsWholeParagraphs(const CComposite& fragment)
{
    for (CHtmlNode* child : fragment.GetChildren()) {
        if (!child->IsType(Text)) continue;
        if (!child->IsType(TextBlock) || !static_cast<CTextBlock*>(child)->m_nMerge) return true;
    }
    return false;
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
    if (pos.m_pElement == last) return pos.m_nOffset <= 0;
    CElement* leaf = LeafAt(pos);
    return leaf && leaf->GetNextLeaf() == last && pos.m_nOffset >= leaf->GetEndOffset();
}

} // namespace

int InsertHtmlText(CPageView& view, const std::string& text, int mode, CUndoRecord* outer)
{
    if (view.IsDisplayOnly()) return 0;
    CHTMLDoc& page = view.GetPage();
    // The content is built in a page of its own, made like the view's page (same factory for
    // tables, forms and frames, same base sizes), and then moved over.
    CHTMLDoc fragment;
    fragment.m_pFactory = page.m_pFactory;
    fragment.SetStyleSizes(page.GetStyleSizes());
    if (mode == PasteMode::Html) {
        if (!fragment.LoadBuffer(text)) return 0;
        if (CHtmlNode* last = fragment.GetLastChild(); last && last->IsType(EOD)) {
            fragment.RemoveLastChild(nullptr);
            last->FreeIfUnreferenced();
        }
    } else if (CComposite* block = PlainTextToBlock(text, mode)) {
        fragment.AppendChild(block, nullptr);
    }
    if (fragment.IsEmpty()) return 0;

    view.ClearSelection();
    CElementPos pos = view.GetCaretElementPos();
    CElement* element = LeafAt(pos);
    if (!element || !element->GetParent()) return 0;
    {
        CViewEditTransaction transaction(view, true, outer);
        CComposite* paragraph = element->FindAncestor(TextBlock);
        if (paragraph && paragraph->GetParent() && HoldsWholeParagraphs(fragment)) {
            // Paragraphs go between paragraphs: the one at the caret is split there first
            // (unless the caret stands at its start or its end).
            CComposite* parent = paragraph->GetParent();
            CHtmlNode* next = paragraph;
            bool after = false;
            if (AtParagraphEnd(*paragraph, pos))
                after = true;
            else if (!AtParagraphStart(*paragraph, pos)) {
                element->SplitBranchAt(pos, &transaction, paragraph);
                CElement* leaf = LeafAt(pos);
                next = leaf ? leaf->FindAncestor(TextBlock) : nullptr;
                if (!next || next->GetParent() != parent) return 0;
            }
            CElementPos scratch;
            parent->InsertNodeList(&fragment, next, after, &scratch, &transaction);
            // The caret goes to where the paragraph went on: the first place after the content.
            CHtmlNode* following = after ? next->GetNextSibling() : next;
            if (!following || !following->GetFirstPosition(pos)) pos = scratch;
        } else {
            int side = 0;
            CHtmlNode* part = element->SplitAt(pos, side, &transaction, nullptr);
            CComposite* parent = part ? part->GetParent() : nullptr;
            if (!parent) return 0;
            parent->InsertNodeList(&fragment, part, side != 0, &pos, &transaction);
        }
        // The content may land in several containers: the page is laid out whole.
        transaction.NoteChangedElement(&page);
        transaction.End();
        // The caret goes to the first place after the content that takes it.
        CElement* leaf = LeafAt(pos);
        while (leaf && !leaf->TakesCaret())
            leaf = leaf->GetNextLeaf();
        if (leaf && leaf != pos.m_pElement) pos = CElementPos(leaf, 0);
        view.PlaceCaret(pos);
    }
    view.RequestRelayout();
    return 1;
}

bool CopyCommand(CPageView& view)
{
    IPageClipboard* clipboard = PageClipboardHook();
    if (!clipboard) return false;
    const std::string html = CopySelectionHtml(view);
    if (html.empty()) return false;
    return clipboard->PutHtml(html);
}

bool CutCommand(CPageView& view)
{
    if (view.IsDisplayOnly() || !view.GetSelection().IsNonEmpty()) return false;
    // What cannot go on the clipboard is not deleted either.
    if (!CopyCommand(view)) return false;
    view.DeleteSelectedRange();
    view.RequestRelayout();
    return true;
}

bool PasteCommand(CPageView& view, int mode)
{
    if (view.IsDisplayOnly()) return false;
    if (view.GetSelection().IsNonEmpty()) view.DeleteSelectedRange();
    IPageClipboard* clipboard = PageClipboardHook();
    std::string text;
    const bool got = clipboard && (mode == PasteMode::Html ? clipboard->GetHtml(text) : clipboard->GetText(text));
    if (!got || text.empty()) {
        view.Beep();
        return false;
    }
    const bool inserted = InsertHtmlText(view, text, mode) != 0;
    view.RequestRelayout();
    return inserted;
}

CPageCommandList GetEditCommands()
{
    using namespace ViewCmd;
    auto make = [](int id, std::function<void(CPageView&)> run) {
        return CPageCommand{id, std::move(run), GetStandardRule(id)};
    };
    return {
        make(Undo, [](CPageView& v) { v.OnUndoCommand(); }),
        make(Redo, [](CPageView& v) { v.OnRedoCommand(); }),
        make(Cut, [](CPageView& v) { CutCommand(v); }),
        make(Copy, [](CPageView& v) { CopyCommand(v); }),
        make(Paste, [](CPageView& v) { PasteCommand(v, PasteMode::Html); }),
        make(PastePlainPreformatted, [](CPageView& v) { PasteCommand(v, PasteMode::PlainPreformatted); }),
        make(PastePlainNormal, [](CPageView& v) { PasteCommand(v, PasteMode::PlainNormal); }),
    };
}
