/*
 * Drives the page view with random scripts of insert commands and checks that undo and redo give
 * back the exact saved HTML. Dialog fakes answer the commands, so a script needs no user. Each
 * seed gets a new view of the same page; up to ten steps click or drag on random text and run one
 * command each, then the whole script is undone and redone.
 */
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;

// Dialog fakes that always answer OK with values of their own.
void AcceptEverything()
{
    CViewDialogHooks& k = ViewDialogHooks();
    k.textBox = [](CTextBoxValues& v) {
        v.m_strName = "f", v.m_nWidth = 10;
        return true;
    };
    k.checkBox = k.radioButton = [](CToggleValues& v) {
        v.m_strName = "t", v.m_bChecked = true;
        return true;
    };
    k.listBox = [](CListBoxValues& v) {
        v.m_strName = "s";
        COptionDefinition option;
        option.m_strText = "one";
        v.m_items = {option};
        return true;
    };
    k.button = [](CButtonValues& v) {
        v.m_strLabel = "Go";
        return true;
    };
    k.comment = k.tagname = [](CString& t) {
        t = "note";
        return true;
    };
    k.anchor = [](CString& n) {
        n = "spot";
        return true;
    };
    k.hyperlink = [](CHyperlinkValues& v) {
        v.m_strAnchorText = "link", v.m_link.m_strHref = "h.htm";
        return true;
    };
    k.form = [](CFormAttributes& a) {
        a.m_strAction = "f.asp";
        return true;
    };
    k.insertTable = [](CTableAttributes& a) {
        a.m_nRows = 2, a.m_nColumns = 2;
        return true;
    };
    k.horRule = [](CHorRuleValues&) { return true; };
    k.image = [](CImageValues& v) {
        v.m_attributes.m_strSrc = "i.gif";
        v.m_attributes.m_nWidth = v.m_attributes.m_nHeight = 12;
        // Flips the link: values that arrive without one get i.htm, values that arrive with one
        // lose it, so a script can reach both changes.
        v.m_strLink = v.m_strLink.IsEmpty() ? CString("i.htm") : CString();
        return true;
    };
}

// A random place in a text run of the view, as a client point.
bool RandomTextPoint(CPageView& view, std::mt19937& random, POINT& point)
{
    std::vector<const CLayoutBox*> boxes;
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::TString) && box->m_nWidth > 2)
                boxes.push_back(box.get());
    if (boxes.empty()) return false;
    const CLayoutBox* box = boxes[random() % boxes.size()];
    const RECT r = box->GetRect();
    // Keeps the point off both side edges. For a box 12 wide the offset is 0 to 9, giving left + 1
    // to left + 10; for one 3 wide the modulus is 1 and the point is left + 1. The max keeps the
    // modulus from reaching zero.
    const POINT page{
        r.left + 1 +
            static_cast<int>(random() % static_cast<unsigned>(std::max(1, static_cast<int>(r.right - r.left) - 2))),
        r.top + 2};
    point = view.PageToClient(page);
    // A box can lie above or below the window; the result is then false although point is already
    // set.
    return point.y >= 0 && point.y < view.GetClientSize().cy;
}

class ViewCommandsInsertRandom : public ViewInsertTest
{
};

TEST_F(ViewCommandsInsertRandom, UndoingEveryInsertGivesThePageBackAndRedoingGivesTheEditsAgain)
{
    const int commands[] = {TextBox,        CheckBox,     RadioButton,   ComboBox,        ListBox,
                            PushButton,     Comment,      Tagname,       Hyperlink,       HorRule,
                            Image,          DefaultRuler, DefaultBullet, NamedAnchor,     OrderedList,
                            UnnumberedList, Form,         InsertTable,   BreakBeforeImage};
    const char* const page = "<p>The first paragraph of the page with words in it.</p>"
                             "<p>A second one, <b>partly bold</b> and <a href=\"x.htm\">partly linked</a>.</p>"
                             "<ul><li>an item</li><li>another item</li></ul><p>The end.</p>";
    // TW_RANDOM_SEEDS runs more seeds by hand.
    const unsigned seeds = std::getenv("TW_RANDOM_SEEDS") ? std::atoi(std::getenv("TW_RANDOM_SEEDS")) : 25;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        Reset();
        AcceptEverything();
        // The standard fixes this engine's sequence, and plain modulo reduces it, so a reported
        // seed draws the same numbers again.
        std::mt19937 random(seed);
        CViewHarness h(page, 700, 1200);
        const std::string before = h.Html();
        std::string script;
        for (int step = 0; step < 10; ++step) {
            POINT at;
            if (!RandomTextPoint(h.View(), random, at)) break;
            h.Click(at.x, at.y);
            // About one step in four adds a drag from the clicked point, so commands also run over
            // a selection.
            if (random() % 4 == 0) {
                POINT to;
                if (RandomTextPoint(h.View(), random, to)) h.Drag(at.x, at.y, to.x, to.y);
            }
            const int id = commands[random() % (sizeof commands / sizeof commands[0])];
            script += std::to_string(id) + " ";
            RunCmd(h, id);
        }
        SCOPED_TRACE(script);
        const std::string after = h.Html();
        // If the script changed nothing, the undo and redo checks below would pass without proving
        // anything.
        EXPECT_NE(after, before);
        // Undoes until nothing is left rather than counting steps, because the loop above can stop
        // early.
        while (h.View().CanUndo())
            h.Undo();
        EXPECT_EQ(h.Html(), before);
        while (h.View().CanRedo())
            h.Redo();
        EXPECT_EQ(h.Html(), after);
    }
}

} // namespace
