#pragma once
// Find and spelling with the caret in a table cell: clicking on text wherever the page shows it
// (in the page itself or in a cell, however deep), and naming a place by its run's text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/find/PageText.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/ViewHarness.h"

namespace cellsearch {

// The view that shows the run, its cells' places brought up to date from the outermost in.
inline CPageView* ShownView(CPageView& top, CTString* run)
{
    CPageView* view = top.ViewOfElement(run);
    std::vector<CPageView*> chain;
    for (CPageView* v = view; v && v != &top && chain.size() < 20;) {
        chain.push_back(v);
        CTable1* table = v->GetCell() ? v->GetCell()->GetTable() : nullptr;
        v = table ? top.ViewOfElement(table) : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->UpdateCellGeometry();
    return view;
}

// The client point of the top-level view over the byte `skip` into the first run that holds
// `needle`, wherever the page shows it; `spot` receives the run and the byte.
inline POINT PointOnText(CPageView& top, const std::string& needle, int skip, TextSpot& spot)
{
    const CPageText text(top.GetPage());
    for (const CPageText::Segment& segment : text.Segments()) {
        if (segment.run->GetText().Find(needle.c_str()) < 0) continue;
        CPageView* view = ShownView(top, segment.run);
        if (!view) break;
        spot = FindSpot(*view, needle, skip);
        if (!spot.box) break;
        const POINT page{TextCaretX(view->GetMeasureCanvas(), *spot.box, spot.offset) + 1, spot.box->GetTop() + 2};
        return view->PageToTopClient(page);
    }
    ADD_FAILURE() << "no run shows \"" << needle << "\"";
    spot = TextSpot();
    return POINT{-1, -1};
}

// Clicks there; answers the run, which then has the caret.
inline CTString* ClickOnText(CViewHarness& h, const std::string& needle, int skip)
{
    TextSpot spot;
    const POINT at = PointOnText(h.View(), needle, skip, spot);
    if (!spot.run) return nullptr;
    h.Click(at.x, at.y);
    EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, spot.offset)) << needle;
    return spot.run;
}

// A place as "run text@offset".
inline std::string Named(const CElementPos& pos)
{
    if (!pos.m_pElement || !pos.m_pElement->IsType(ElementType::TString)) return "?";
    return static_cast<const CTString*>(pos.m_pElement)->GetText().str() + "@" + std::to_string(pos.m_nOffset);
}

} // namespace cellsearch
