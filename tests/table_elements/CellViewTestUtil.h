#pragma once
// Finding text in table cells the way a user reaches it: the run and byte in the cell's page and
// the client point of the top-level view over it; the top of a line of the page; a fresh layout
// of the page to compare the view's lines with.

#include <gtest/gtest.h>

#include <string>

#include "tests/page_view/PageViewTestUtil.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/PageView.h"
#include "view/TableLayout.h"
#include "view/TextMeasure.h"

namespace tabletest {

// Text inside a cell's page, with the client point of the top-level view that shows its byte.
inline TextSpot FindCellSpot(CPageView& top, CTableCell& cell, const std::string& needle, int skip = 0)
{
    CPageView* view = CTableLayout::GetCellView(cell, top);
    if (!view) {
        ADD_FAILURE() << "no view for the cell";
        return {};
    }
    view->UpdateCellGeometry();
    TextSpot spot = FindSpot(*view, needle, skip);
    if (!spot.box) return spot;
    const POINT page{TextCaretX(view->GetMeasureCanvas(), *spot.box, spot.offset) + 1, spot.box->GetTop() + 2};
    spot.client = view->PageToTopClient(page);
    return spot;
}

// The page laid out afresh at the view's width, as the layout dump writes it.
inline std::string FreshLines(CPageView& view)
{
    CLineList fresh;
    LayoutInto(view.GetPage(), fresh, view.GetMeasureCanvas(), view.GetLines().GetMargins().m_nRightEdge);
    return DumpLineList(fresh);
}

// The top of the first line that shows `needle` in the page itself.
inline int LineTopOf(CPageView& view, const std::string& needle)
{
    const TextSpot spot = FindSpot(view, needle);
    return spot.box ? spot.box->GetLine()->GetTop() : -1;
}

} // namespace tabletest
