#pragma once
// A page view without a screen for tests and tools: scripted events (clicks, drags, double
// clicks, keys, typed text, resizes, timer ticks on a virtual clock) go into the view, and after
// each one the rectangles it repainted are collected, with the caret and the selection readable
// at any time.

#include <string>
#include <vector>

#include "view/PageView.h"

class CViewHarness
{
public:
    // A view of the given client size showing the page, with the focus.
    CViewHarness(const std::string& html, int width, int height, int kind = CPageView::TopLevel);

    CPageView& View() { return m_view; }

    void Click(int x, int y)
    {
        Step([&] { m_view.OnLButtonDown(x, y, false), m_view.OnLButtonUp(x, y); });
    }
    void ShiftClick(int x, int y)
    {
        Step([&] { m_view.OnLButtonDown(x, y, true), m_view.OnLButtonUp(x, y); });
    }
    // Press at the first point, move to the second in `steps` moves, release there.
    void Drag(int x1, int y1, int x2, int y2, int steps = 4);
    void DoubleClick(int x, int y);
    // Presses at the first point (inside the selection, to drag it) and drags to the second,
    // where the content is dropped: moved, or copied as with Ctrl held.
    void DragSelection(int x1, int y1, int x2, int y2, bool copy);
    void Tab(bool shift = false)
    {
        Step([&] {
            m_view.SetModifiers(shift, false);
            m_view.OnChar(9);
            m_view.SetModifiers(false, false);
        });
    }
    void Key(int key, bool shift = false, bool ctrl = false, bool alt = false)
    {
        Step([&] { m_view.OnKeyDown(key, shift, ctrl, alt); });
    }
    void Type(const std::string& text);
    void Resize(int width, int height)
    {
        Step([&] { m_view.Resize(width, height); });
    }
    // Moves the virtual clock on by `ms` and runs the timers that fall due.
    void Tick(long ms)
    {
        Step([&] { m_view.Tick(m_view.Now() + ms); });
    }
    // Enter with the modifiers held (Shift: a line break; Ctrl: the rest of a list item below
    // its list); Backspace.
    void Enter(bool shift = false, bool ctrl = false)
    {
        Step([&] {
            m_view.SetModifiers(shift, ctrl);
            m_view.OnChar(13);
            m_view.SetModifiers(false, false);
        });
    }
    void Backspace()
    {
        Step([&] { m_view.OnChar(8); });
    }
    // The page's body as it would be saved.
    std::string Html();
    void Undo()
    {
        Step([&] { m_view.Undo(); });
    }
    void Redo()
    {
        Step([&] { m_view.Redo(); });
    }

    // What the last event repainted (client coordinates), and everything since ClearReport.
    const std::vector<RECT>& LastInvalidated() const { return m_last; }
    const std::vector<RECT>& AllInvalidated() const { return m_all; }
    void ClearReport() { m_all.clear(), m_last.clear(); }
    // Total repainted area of the last event in pixels.
    long LastInvalidatedArea() const;

    // The caret as an element and a byte offset, and its page point and height (inside the
    // active table cell's page when a cell has the caret).
    CElementPos CaretPos() const { return Active().GetCaretElementPos(); }
    POINT CaretPoint() const { return Active().GetCaret().m_pt; }
    int CaretHeight() const { return Active().GetCaretHeight(); }
    // The view with the caret: the active cell's, else the page's.
    const CPageView& Active() const { return *const_cast<CPageView&>(m_view).GetActiveView(); }
    // The selected text (the text runs' bytes between the two ends, runs joined by nothing,
    // lines by a newline); empty without a selection.
    std::string SelectedText() const;

    // Runs a script, one event per line: "click X Y", "shift-click X Y", "drag X1 Y1 X2 Y2",
    // "dblclick X Y", "dragmove X1 Y1 X2 Y2" / "dragcopy X1 Y1 X2 Y2" (drag and drop of the
    // selection), "key NAME" / "shift-key NAME" (Left Right Up Down Home End PageUp PageDown Delete),
    // "enter", "shift-enter", "ctrl-enter", "backspace",
    // "type TEXT", "resize W H", "tick MS", "undo", "redo". Answers a report of each event: the
    // rectangles repainted, the caret and the selection; an unknown line reports an error.
    std::string Run(const std::string& script);

private:
    template <typename F> void Step(F&& event)
    {
        event();
        m_last = m_view.Update();
        m_all.insert(m_all.end(), m_last.begin(), m_last.end());
    }

    CPageView m_view;
    std::vector<RECT> m_last, m_all;
};
