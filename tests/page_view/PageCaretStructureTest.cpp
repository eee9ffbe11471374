// The caret part of the page view on its own: Ctrl+Left and Ctrl+Right walk a laid-out page by
// words, with no view around the lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/PageCaret.h"

namespace {

// A place as text: the run's text with a bar at the place, or the kind of element it stands on.
std::string Describe(const CLayoutPosition& pos)
{
    const CHtmlNode* element = pos.GetElement();
    if (!element) return "<none>";
    if (element->IsType(ElementType::TString)) {
        const CString& text = static_cast<const CTString*>(element)->GetText();
        return std::string(text.Left(pos.m_nOffset).c_str()) + "|" + std::string(text.Mid(pos.m_nOffset).c_str());
    }
    if (element->IsType(ElementType::ParaBrk)) return "<para end>";
    if (element->IsType(ElementType::LineBrk)) return "<br>";
    if (element->IsType(ElementType::EOD)) return "<page end>";
    return "<other>";
}

// Every stop of one word move after another from the page's first place (right) or its last
// (left) until the move finds no further word.
std::vector<std::string> Walk(const CLineList& lines, bool right)
{
    std::vector<std::string> stops;
    CLayoutPosition pos;
    if (!(right ? lines.PlaceAtListStart(pos) : lines.PlaceAtListEnd(pos))) return stops;
    while (stops.size() < 50 && (right ? CPageCaret::WordRight(pos) : CPageCaret::WordLeft(pos)))
        stops.push_back(Describe(pos));
    return stops;
}

TEST(StructurePageCaret, WordMovesWalkTheLinesByWords)
{
    struct Case
    {
        const char* html;
        std::vector<std::string> right, left;
    };
    const Case cases[] = {
        // Blanks and punctuation go with the word before; a paragraph's end and a line break
        // are stops of their own going right, and are crossed going left.
        {"<p>one two, three</p><p>four<br>five</p>",
         {"one |two, three", "one two, |three", "<para end>", "|four", "<br>", "|five", "<para end>", "<page end>"},
         {"|five", "|four", "one two, |three", "one |two, three", "|one two, three"}},
        // '-' and '_' belong to words; brackets do not.
        {"<p>a-b c_d (e)</p>",
         {"a-b |c_d (e)", "a-b c_d (|e)", "<para end>", "<page end>"},
         {"a-b c_d (|e)", "a-b |c_d (e)", "|a-b c_d (e)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer(c.html));
        CCanvas canvas;
        CLineList lines;
        LayoutInto(page, lines, canvas, 600);
        EXPECT_EQ(Walk(lines, true), c.right);
        EXPECT_EQ(Walk(lines, false), c.left);
    }
}

} // namespace
