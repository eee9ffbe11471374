#include "view/ScrollIntoView.h"

CScrollRequest ScrollToShowCaret(int x, int y, int lineTop, int lineHeight, int hScroll, int vScroll, int topInset,
                                 SIZE client)
{
    CScrollRequest request;
    // 64-bit sums: a line near the end of a very tall page must not wrap round.
    if (x < hScroll || static_cast<long long>(x) - hScroll > client.cx) {
        request.m_bHorizontal = true;
        request.m_x = x;
    }
    if (y < vScroll || static_cast<long long>(lineTop) + lineHeight + topInset - vScroll > client.cy) {
        request.m_bVertical = true;
        request.m_y = y;
    }
    return request;
}
