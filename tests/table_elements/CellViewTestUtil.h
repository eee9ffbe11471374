#pragma once
// Finding text in table cells the way a user reaches it: the run and byte in the cell's page and
// the client point of the top-level view over it (in a cell of a table inside a cell too); the
// top of a line of the page; a fresh layout of the page to compare the view's lines with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/Composite.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "elements/table/TableRow.h"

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

// The first text run of the page that holds `needle`, in reading order: the page's own runs and
// those of its cells' pages, row by row, down through tables inside cells.
inline CTString* FindRunAnywhere(CHtmlNode* node, const std::string& needle)
{
    if (!node) return nullptr;
    if (node->IsType(ElementType::TString)) {
        auto* run = static_cast<CTString*>(node);
        return run->GetText().Find(needle.c_str()) >= 0 ? run : nullptr;
    }
    if (node->IsType(ElementType::Table1)) {
        const auto* table = static_cast<const CTable1*>(node);
        for (int r = 0; r < table->GetRowCount(); ++r)
            for (CTableCell* cell : table->GetRow(r)->GetCells())
                if (cell && !cell->IsPlaceholder())
                    if (CTString* run = FindRunAnywhere(cell->GetPage(), needle)) return run;
        return nullptr;
    }
    if (auto* container = dynamic_cast<CComposite*>(node))
        for (CHtmlNode* child : container->GetChildren())
            if (CTString* run = FindRunAnywhere(child, needle)) return run;
    return nullptr;
}

// The view that shows the run (the top-level view or a cell's, made on demand), its cells'
// places brought up to date from the outermost in.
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
    spot = TextSpot();
    CTString* run = FindRunAnywhere(&top.GetPage(), needle);
    CPageView* view = run ? ShownView(top, run) : nullptr;
    if (!view) {
        ADD_FAILURE() << "no view shows \"" << needle << "\"";
        return POINT{-1, -1};
    }
    spot = FindSpot(*view, needle, skip);
    if (!spot.box) return POINT{-1, -1};
    const POINT page{TextCaretX(view->GetMeasureCanvas(), *spot.box, spot.offset) + 1, spot.box->GetTop() + 2};
    return view->PageToTopClient(page);
}

} // namespace tabletest
