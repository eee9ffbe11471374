/*
 * Carries the page view's selection to the clipboard as HTML and brings clipboard text back in at
 * the caret. Cut is a copy followed by a deletion, and a paste deletes the selection, reads the
 * clipboard and hands the text to InsertHtmlText, which wraps the insertion in one transaction.
 * The commands reach the clipboard through one shared pointer that may be null, and
 * GetEditCommands ties them to their command ids and update rules.
 */
#include "view/commands/ClipboardCommands.h"

#include <cstring>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/HTMLDoc.h"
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
    // The search stops at `size`, so a block without a zero byte is taken whole: the five bytes
    // "ab", 0, "cd" give "ab", while the two bytes "ab" alone give "ab" as well.
    return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : size);
}

std::string CopySelectionHtml(CPageView& view)
{
    return view.GetSelectionHtml();
}

CComposite* PlainTextToBlock(const std::string& text, int mode)
{
    // InsertHtmlText makes the same choice between 10 and 2, so the two places must change
    // together.
    return CPageView::PlainTextBlock(text, mode == PasteMode::PlainNormal ? 10 : 2, false);
}

int InsertHtmlText(CPageView& view, const std::string& text, int mode, CUndoRecord* outer)
{
    if (view.IsDisplayOnly()) return 0;
    view.ClearSelection();
    // The transaction has to outlive the insertion that files into it; it ends only after the
    // return value below has been worked out.
    CViewEditTransaction transaction(view, true, outer);
    if (mode == PasteMode::Html) return view.InsertHtml(text, &transaction) ? 1 : 0;
    return view.InsertPlainText(text, &transaction, mode == PasteMode::PlainNormal ? 10 : 2) ? 1 : 0;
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
    // InsertHtmlText merely clears the selection, so the selected content must be deleted here for
    // the paste to replace it.
    if (view.GetSelection().IsNonEmpty()) view.DeleteSelectedRange();
    IPageClipboard* clipboard = PageClipboardHook();
    std::string text;
    // A null clipboard stops the test before either read, and then counts as having no text.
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
    // The rule is looked up by the same id the command is filed under, so a command cannot be
    // paired with another one's rule here.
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
