#pragma once
// Dragging page content: the page view is both where a drag starts (the selection, handed out as
// HTML and as plain text) and where a drop lands (HTML or plain text from this program or another
// one, inserted at the place under the pointer). Moving within the program deletes the source and
// inserts the copy in one undo step. This is the window-free part; the toolkit's drag source and
// drop target (view/dragdrop_ui) only carry the data and the pointer.

#include <functional>
#include <string>

class CPageView;

enum class DropEffect { None, Copy, Move, Link };

// What a drag carries: the selection's HTML and its plain text. A drop from another program may
// offer only one of them.
struct CDropData
{
    bool m_bHasHtml = false;
    std::string m_html;
    bool m_bHasText = false;
    std::string m_text;
    bool IsEmpty() const { return !m_bHasHtml && !m_bHasText; }
};

// The pointer is over the client point with the keys held: the caret follows it and the answer is
// the effect a drop there would have (Ctrl and Shift: link; Ctrl: copy; else move). No effect on a
// view that takes no edits or where no place is under the point.
DropEffect PageDragOver(CPageView& view, int x, int y, bool ctrl, bool shift);

// Whether a drop at the client point may be taken: the view takes edits and the point lies in
// no selection (neither in the page's nor in a table cell's, nor in a cell of a table that a
// selection carries): content is never dropped onto itself.
bool PageAcceptsDropAt(CPageView& view, int x, int y);

// Drops the data at the client point into the page under it (a table cell's page when the point
// lies in the cell's content): refused (false) where PageAcceptsDropAt refuses, without data or
// without an effect. A move deletes the selection (the page's or a cell's) in the same undo step;
// HTML is preferred to plain text.
bool PageDrop(CPageView& view, int x, int y, DropEffect effect, const CDropData& data);

// Runs the toolkit's drag of the data and answers the effect the drop side chose.
using DragRunner = std::function<DropEffect(const CDropData& data)>;

// A press at the client point inside the selection turned into a drag: the selection's content
// is dragged; afterwards a move whose drop did not take the selection away (it went to another
// program) deletes it here, a drag that came to nothing clears the selection, and the caret goes
// to the press point. False when the view has no selection to drag or no place at the point.
bool BeginDragSelection(CPageView& view, int x, int y, const DragRunner& run);
