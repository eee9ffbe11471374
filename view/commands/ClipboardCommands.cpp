#include "view/commands/ClipboardCommands.h"

#include <cstring>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/Page.h"
#include "elements/TString.h"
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
    return view.GetSelectionHtml();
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

// Whether the content is only inline content: a parse gathers that into blocks that merge into
// the paragraph the content is pasted into.
bool IsInlineOnly(const CComposite& fragment)
{
    for (CHtmlNode* child : fragment.GetChildren())
        if (!child->IsType(TextBlock) || !static_cast<CTextBlock*>(child)->m_nMerge) return false;
    return true;
}

// Puts the fragment's nodes one after another next to `reference` in `parent`, each as it is:
// a pasted container never merges with one of the page (a merge would leave the pasted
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
        if (IsInlineOnly(fragment)) {
            // Inline content joins the text at the caret.
            int side = 0;
            CHtmlNode* part = element->SplitAt(pos, side, &transaction, nullptr);
            CComposite* parent = part ? part->GetParent() : nullptr;
            if (!parent) return 0;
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
                CElement* leaf = LeafAt(pos);
                next = leaf ? leaf->FindAncestor(TextBlock) : nullptr;
                if (!next || next->GetParent() != parent) return 0;
            }
            // The caret goes on where the paragraph went on: the first place after the content.
            CHtmlNode* following = after ? next->GetNextSibling() : next;
            InsertBlocks(fragment, parent, next, after, transaction);
            if (!following || !following->GetFirstPosition(pos)) pos = CElementPos();
        } else {
            // Outside any paragraph (at the end marker, say): the blocks go in before or after
            // the element at the caret.
            CComposite* parent = element->GetParent();
            const bool after = pos.m_nOffset > 0 && pos.m_nOffset >= element->GetEndOffset();
            InsertBlocks(fragment, parent, element, after, transaction);
            if (after) pos = CElementPos();
        }
        if (!pos.m_pElement) {
            CElementPos last;
            if (view.GetPage().GetLastPosition(last)) pos = last;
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
        // A cell's steps are filed with the page view above it, which undoes them.
        make(Undo, [](CPageView& v) { OwningPageView(v).OnUndoCommand(); }),
        make(Redo, [](CPageView& v) { OwningPageView(v).OnRedoCommand(); }),
        make(Cut, [](CPageView& v) { CutCommand(v); }),
        make(Copy, [](CPageView& v) { CopyCommand(v); }),
        make(Paste, [](CPageView& v) { PasteCommand(v, PasteMode::Html); }),
        make(PastePlainPreformatted, [](CPageView& v) { PasteCommand(v, PasteMode::PlainPreformatted); }),
        make(PastePlainNormal, [](CPageView& v) { PasteCommand(v, PasteMode::PlainNormal); }),
    };
}
