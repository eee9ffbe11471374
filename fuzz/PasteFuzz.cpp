// Clipboard bytes pasted into a page: the block is read within its size, parsed as HTML (or
// taken as plain text) and inserted at a caret taken from the input, then the selection over
// part of the page is copied, and the paste is undone. Looks for crashes, leaks and undefined
// behaviour, and checks that undoing the paste gives the page back byte for byte.

#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "fuzz/FuzzSupport.h"
#include "view/PageView.h"
#include "view/commands/ClipboardCommands.h"

namespace {

std::string Body(CPageView& view)
{
    CMemoryHtmlFormatter out(false);
    view.GetPage().WriteBody(out);
    return out.Take();
}

// The n-th place of the page that takes the caret (wrapping round).
CElementPos NthPlace(CPageView& view, int n)
{
    CElementPos first;
    if (!view.GetPage().GetFirstPosition(first)) return first;
    std::vector<CElementPos> places;
    for (auto* leaf = static_cast<CElement*>(first.m_pElement); leaf; leaf = leaf->GetNextLeaf())
        if (leaf->TakesCaret())
            for (int offset = 0; offset <= leaf->GetTextLength(); ++offset)
                places.emplace_back(leaf, offset);
    return places.empty() ? first : places[static_cast<std::size_t>(n) % places.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    if (size < 3) return 0;
    // The first byte picks the paste mode, the next two the caret and the end of a selection.
    const int mode = data[0] % 3;
    const int caret = data[1], extent = data[2];
    const std::string text = ClipboardBlockText(data + 3, size - 3);

    CUndoHistory::Get().Clear();
    CPageView view;
    view.Resize(400, 300);
    view.LoadBuffer("<p>one <b>two</b> three</p><ul><li>item</li></ul><blockquote><p>quote</p></blockquote>"
                    "<p><a href=\"x.htm\">link</a> end</p>");
    const std::string before = Body(view);
    if (!view.PlaceCaret(NthPlace(view, caret))) return 0;
    if (InsertHtmlText(view, text, mode) && !view.GetUndoHistory().CanUndo()) __builtin_trap();
    const CElementPos from = NthPlace(view, caret), to = NthPlace(view, caret + extent);
    if (view.SetSelection(from, to)) CopySelectionHtml(view);
    while (view.CanUndo())
        if (!view.Undo()) break;
    if (Body(view) != before) __builtin_trap();
    CUndoHistory::Get().Clear();
    return 0;
}

// Fontconfig keeps its configuration and font patterns for the life of the process: not leaks of
// the paste.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
