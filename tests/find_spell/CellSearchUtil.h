#pragma once
// Find and spelling with the caret in a table cell: clicking on text wherever the page shows it
// (in the page itself or in a cell, however deep), and naming a place by its run's text.

#include <gtest/gtest.h>

#include <string>

#include "elements/TString.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "view/ViewHarness.h"

namespace cellsearch {

using tabletest::PointOnText;

// Clicks on the byte `skip` into the first run that holds `needle`; answers the run, which then
// has the caret.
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
