#include <gtest/gtest.h>

#include "elements/Composite.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/Relayout.h"

namespace {

CTString* FindRun(CHtmlNode* node, const char* text)
{
    if (node->IsType(ElementType::TString)) {
        auto* run = static_cast<CTString*>(node);
        return run->GetText().Find(text) >= 0 ? run : nullptr;
    }
    if (!node->IsType(ElementType::Composite)) return nullptr;
    for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
        if (CTString* found = FindRun(child, text)) return found;
    return nullptr;
}

TEST(LayoutRelayout, OnlyTheChangedLinesAreLaidOutAgain)
{
    struct Case
    {
        const char* html;
        const char* run;     // a text in the run to change
        const char* newText; // the run's new text
        bool moves;          // the lines below move
        bool wholePage;
    } cases[] = {
        // One character more in a short line: the line count stays.
        {"<p>first paragraph</p><p>second one</p><p>third</p>", "second", "second ones", false, false},
        {"<p>first paragraph</p><p>second one</p><p>third</p>", "second", "second", false, false},
        // Enough more to wrap: one line more, the rest moves down; and back.
        {"<p>first</p><p>second</p><p>third</p>", "second", "second with many more words than one line holds", true,
         false},
        {"<p>first</p><p>second with many more words than one line holds</p><p>third</p>", "second", "second", true,
         false},
        // Lines that take an indent or an alignment from outside the paragraph.
        {"<ul><li>one item<li>two items</ul><p>after</p>", "two", "two items grow longer and longer still", true,
         false},
        {"<blockquote><p>quoted words</p></blockquote><p>after</p>", "quoted", "quoted wordz", false, false},
        {"<center><p>centred words</p><p>more</p></center>", "centred", "centred word", false, false},
        {"<p align=right>right words</p><p>x</p>", "right", "right wordsss", false, false},
        // A float in the flow above: its lines are laid out with the whole page.
        {"<p><img src=a.gif width=40 height=300 align=left>beside</p><p>below</p>", "below", "below it", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.html) + " -> " + c.newText);
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer(c.html));
        CCanvas canvas;
        CLineList list;
        LayoutInto(page, list, canvas, 200);
        std::vector<const CLayoutLine*> before;
        for (const auto& line : list.GetLines())
            before.push_back(line.get());
        const int oldHeight = list.m_nContentHeight;

        CTString* run = FindRun(&page, c.run);
        ASSERT_NE(run, nullptr);
        run->SetText(c.newText);
        const CRelayoutResult result = RelayoutElement(page, list, canvas, run);

        // The page looks exactly as a full layout of the changed page.
        CHTMLDoc fresh;
        ASSERT_TRUE(fresh.LoadBuffer(c.html));
        FindRun(&fresh, c.run)->SetText(c.newText);
        CLineList full;
        LayoutInto(fresh, full, canvas, 200);
        EXPECT_EQ(DumpLineList(list), DumpLineList(full));
        EXPECT_EQ(result.m_bWholePage, c.wholePage);
        EXPECT_EQ(result.m_nShift, list.m_nContentHeight - oldHeight);
        EXPECT_EQ(result.m_nShift != 0, c.moves);
        if (c.wholePage) continue;

        // Lines outside the range are the same objects; the ones after it moved by the shift.
        const int first = result.m_nFirstLine, count = result.m_nLineCount;
        const int removed = static_cast<int>(before.size()) - (list.GetLineCount() - count);
        for (int i = 0; i < first; ++i)
            EXPECT_EQ(list.GetLines()[static_cast<std::size_t>(i)].get(), before[static_cast<std::size_t>(i)]) << i;
        for (int i = first + count; i < list.GetLineCount(); ++i)
            EXPECT_EQ(list.GetLines()[static_cast<std::size_t>(i)].get(),
                      before[static_cast<std::size_t>(i - count + removed)])
                << i;
        EXPECT_LT(count, list.GetLineCount());

        // The changed rectangle starts at the changed line; without a move it ends with it.
        const CLayoutLine& changedLine = *list.GetLines()[static_cast<std::size_t>(first)];
        ASSERT_FALSE(IsRectEmpty(result.m_changed));
        EXPECT_GE(result.m_changed.top, changedLine.m_y);
        if (!c.moves)
            EXPECT_LE(result.m_changed.bottom, changedLine.m_y + changedLine.GetAdvance());
        else
            EXPECT_GE(result.m_changed.bottom, std::max(oldHeight, list.m_nContentHeight));
    }
}

TEST(LayoutRelayout, ALeftAlignedLineRepaintsFromTheFirstChangedBox)
{
    CHTMLDoc page;
    ASSERT_TRUE(page.LoadBuffer("<p>alpha beta gamma</p><p>next</p>"));
    CCanvas canvas;
    CLineList list;
    LayoutInto(page, list, canvas, 400);
    const CLayoutLine& line = *list.FirstLine();
    const int gammaX = line.GetBoxes()[2]->m_x;
    CTString* run = FindRun(&page, "alpha");
    run->SetText("alpha beta gammas");
    const CRelayoutResult result = RelayoutElement(page, list, canvas, run);
    EXPECT_EQ(result.m_changed.left, gammaX);
    EXPECT_EQ(result.m_nShift, 0);

    // Nothing visible changed: nothing to repaint.
    const CRelayoutResult same = RelayoutElement(page, list, canvas, run);
    EXPECT_TRUE(IsRectEmpty(same.m_changed));
}

} // namespace
