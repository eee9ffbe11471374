#pragma once
// The frame the designer's tests edit: a navigation frame on "left.html" that never scrolls,
// cannot be resized and has margins of its own (which no dialog shows, so they must travel
// through unchanged).

#include "elements/frames/FrameNodes.h"

inline CFrameAttributes NavigationFrame()
{
    CFrameAttributes frame;
    frame.source = "left.html";
    frame.name = "nav";
    frame.scrolling = 2;
    frame.resizable = false;
    frame.marginWidth = 4;
    return frame;
}
