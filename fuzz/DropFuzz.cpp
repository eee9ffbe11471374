// Content another program drops into the page view: HTML or plain text, dropped at a point,
// copied or moved over a selection. The page's lines must equal a fresh layout afterwards, and
// undoing the drop must give the page back byte for byte. Looks for crashes, leaks and undefined
// behaviour as well.

#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "fuzz/FuzzSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/DragDrop.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"

namespace {

const char kPage[] = "<h2>Title</h2><p>one <b>two</b> three <a href=x.htm>link</a></p>"
                     "<ul><li>first item</li><li>second</li></ul><blockquote><p>quoted</p></blockquote>"
                     "<table border=1><tr><td>cell</td></tr></table><p>end</p>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    if (size < 5) return 0;
    // Byte 0: bit 0 HTML or plain text, bit 1 move or copy, bit 2 a selection first; bytes 1-4:
    // the drop point and the selection's far end (the selection starts at the drop point's line
    // start); the rest is the dropped data.
    const bool html = data[0] & 1, move = data[0] & 2, select = data[0] & 4;
    const int x = data[1] * 2, y = data[2], sx = data[3] * 2, sy = data[4];
    const std::string bytes(reinterpret_cast<const char*>(data + 5), size - 5);

    CUndoHistory::Get().Clear();
    {
        CViewHarness h(kPage, 500, 300);
        const std::string before = h.Html();
        if (select) h.Run("click " + std::to_string(sx) + " " + std::to_string(sy) + "\nshift-click 0 0\n");
        CDropData drop;
        (html ? drop.m_bHasHtml : drop.m_bHasText) = true;
        (html ? drop.m_html : drop.m_text) = bytes;
        const DropEffect effect = PageDragOver(h.View(), x, y, !move, false);
        const bool dropped = PageDrop(h.View(), x, y, effect, drop);
        // A drop into a table cell has the table laid out again when the cell's check runs.
        h.Tick(CPageView::RelayoutDelay);
        CLineList fresh;
        LayoutInto(h.View().GetPage(), fresh, h.View().GetMeasureCanvas(),
                   h.View().GetLines().GetMargins().m_nRightEdge);
        if (DumpLineList(fresh) != DumpLineList(h.View().GetLines())) __builtin_trap();
        if (dropped) {
            h.Undo();
            if (h.Html() != before) __builtin_trap();
        }
    }
    CUndoHistory::Get().Clear();
    return 0;
}

// Fontconfig keeps its configuration and font patterns for the life of the process: not leaks of
// the drop.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
