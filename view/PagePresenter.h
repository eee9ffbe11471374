#pragma once
// How a page view shows its page: the client area's size, the scroll position and the inset of
// the page below the client's top, the backing store of the client area with the rectangles
// waiting to be painted, the focus and the timers on the view's virtual clock. It knows nothing
// of the page: whoever owns it hands in the page's size when it scrolls, and paints what waits.

#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"
#include "view/BackingStore.h"
#include "view/ViewTimers.h"

class CPagePresenter
{
public:
    // How long the caret shows, and stays hidden, in one blink.
    static constexpr int CaretBlink = 530;

    CPagePresenter() = default;
    CPagePresenter(const CPagePresenter&) = delete;
    CPagePresenter& operator=(const CPagePresenter&) = delete;

    SIZE GetClientSize() const { return m_client; }
    POINT GetScrollPos() const { return m_scroll; }
    int GetTopInset() const { return m_nTopInset; }
    // A new client size, with a new backing store; true when the width changed.
    bool Resize(int cx, int cy);
    // The area a table cell's view covers in its host (it has no backing store of its own): its
    // size and how far its content hangs below its top.
    void SetCellArea(SIZE client, int topInset);
    // Back to the page's top-left corner (a new page), without repainting anything.
    void ResetScroll() { m_scroll = {0, 0}; }

    POINT PageToClient(POINT pt) const { return {pt.x - m_scroll.x, pt.y - m_scroll.y + m_nTopInset}; }
    POINT ClientToPage(POINT pt) const { return {pt.x + m_scroll.x, pt.y + m_scroll.y - m_nTopInset}; }
    RECT PageToClient(const RECT& r) const;

    // Scrolls to the position, clamped to a page of the given size: a vertical move moves the
    // backing store's pixels and only the band uncovered waits; a horizontal one repaints all.
    void ScrollTo(int x, int y, SIZE page);
    // Scrolls a page of the given size so that the caret at page point (x, y), on a line of the
    // given top and height, shows.
    void ScrollToShow(int x, int y, int lineTop, int lineHeight, SIZE page);
    // What follows page row `pageTop` moved down by `dy` (up when negative): its pixels move too.
    void MoveRowsBelow(int pageTop, int dy);

    // The rectangles of the client area waiting to be painted.
    void Invalidate(const RECT& clientRect) { m_store.Invalidate(clientRect); }
    void InvalidateAll() { m_store.InvalidateAll(); }
    const std::vector<RECT>& GetPending() const { return m_store.GetPending(); }
    // Hands out what waits, which the owner paints into the image and shows; the last scroll is
    // then forgotten.
    std::vector<RECT> TakePending() { return m_store.TakePending(); }
    void Shown() { m_store.ForgetLastScroll(); }
    CRasterImage& GetImage() { return m_store.GetImage(); }
    const CRasterImage& GetImage() const { return m_store.GetImage(); }
    int GetLastScrollDy() const { return m_store.GetLastScrollDy(); }

    // Focus: the caret blinks while the view has it.
    void SetFocus(bool focus);
    bool HasFocus() const { return m_bFocus; }
    // The caret was moved or shown again: a view with the focus starts a new blink period.
    void RestartBlink();
    // The virtual clock and the timers on it.
    CViewTimers& Timers() { return m_timers; }
    const CViewTimers& Timers() const { return m_timers; }

private:
    SIZE m_client{0, 0};
    POINT m_scroll{0, 0};
    int m_nTopInset = 0;
    bool m_bFocus = false;
    CBackingStore m_store;
    CViewTimers m_timers;
};
