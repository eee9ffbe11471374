#pragma once
// Finding text in a laid-out view and the client point that shows a byte of it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "elements/TString.h"
#include "view/EditorState.h"
#include "view/PageView.h"
#include "view/TextMeasure.h"

struct TextSpot
{
    CTString* run = nullptr;
    int offset = -1; // byte offset in the run
    CLayoutBox* box = nullptr;
    POINT client{-1, -1}; // a point over the character at the offset
};

// The run that holds `needle`, the byte `skip` bytes into the needle, and where it shows.
inline TextSpot FindSpot(CPageView& view, const std::string& needle, int skip = 0)
{
    TextSpot spot;
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes()) {
            CHtmlNode* e = box->GetElement();
            if (!e || !e->IsType(ElementType::TString)) continue;
            auto* run = static_cast<CTString*>(e);
            const int at = run->GetText().Find(needle.c_str());
            if (at < 0) continue;
            const int offset = at + skip;
            if (offset < box->GetStart() || offset >= box->GetEnd()) continue;
            spot.run = run;
            spot.offset = offset;
            spot.box = box.get();
            // One pixel into the character: left of its right edge.
            const POINT page{TextCaretX(view.GetMeasureCanvas(), *box, offset) + 1, box->GetTop() + 2};
            spot.client = view.PageToClient(page);
            return spot;
        }
    ADD_FAILURE() << "no box shows \"" << needle << "\"+" << skip;
    return spot;
}

// Whether the backing store painted piece by piece equals a full repaint (rows compared whole);
// `row` receives the first row that differs.
inline bool SameAsFullRepaint(CPageView& view, int* row = nullptr)
{
    view.Update();
    const CRasterImage incremental = view.GetBackingStore();
    view.InvalidateAll();
    view.Update();
    const CRasterImage& full = view.GetBackingStore();
    for (int y = 0; y < full.Height(); ++y)
        if (std::memcmp(incremental.Row(y), full.Row(y), std::size_t(full.Width()) * 4) != 0) {
            if (row) *row = y;
            return false;
        }
    return true;
}

// The editor around a view, with the answers a test sets; the view holds it weakly, so a test
// keeps it in a shared pointer for as long as the view is to see it.
struct CFakePageEditor : IPageViewEditor
{
    int mode = EditorViewMode::Wysiwyg;
    bool blocking = false;
    bool background = true;
    CString serverFolder;
    int GetViewMode() const override { return mode; }
    bool IsServerCallBlocking() const override { return blocking; }
    bool ShowsBackgroundImage() const override { return background; }
    CString GetServerFolder() const override { return serverFolder; }
};
