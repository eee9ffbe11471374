/*
 * Works the marks through the view with right presses, double clicks and insert commands. Each
 * case opens a page in a CViewHarness, finds the mark by its element type, and checks the menu,
 * the HTML, the undo count or the positions afterwards. Dialogs are stood in for by callbacks in
 * ViewDialogHooks, which must be set before the command runs: the boolean ones fill in the values
 * and return true to accept or false to cancel. Reset() comes first in every case, before its view
 * is built.
 */
#include <functional>
#include <memory>
#include <string>

#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;
namespace ET = ElementType;

// type is the element whose box is pressed and target the node the view ends up acting on. They
// differ for the form band: the press lands on a Border, the target is the Form.
struct MarkCase
{
    const char* name;
    const char* page; // null: "alpha beta" with a form inserted before "beta"
    std::uint32_t type;
    int menuCommand;   // the first item of the right-press menu
    int doubleCommand; // what a double click runs
    std::uint32_t target;
    const char* dialogText; // what the opened dialog is given
};

// Puts a form in at the caret the way a user would, as a click followed by the command.
void InsertFormAtBeta(CViewHarness& h)
{
    ViewDialogHooks().form = [](CFormAttributes& a) {
        a.m_strAction = "s.asp";
        return true;
    };
    // The click sets the caret before "beta", and the command works from there, so the order
    // cannot be changed.
    const POINT at = FindSpot(h.View(), "beta", 0).client;
    h.Click(at.x, at.y);
    RunCmd(h, Form);
    // The hook is removed again so that a test which needs its own form dialog starts without this
    // one.
    ViewDialogHooks().form = nullptr;
}

class PageViewMarkers : public ViewInsertTest
{
protected:
    // A fresh view of the case's page (its form inserted when it has one).
    static std::unique_ptr<CViewHarness> OpenCase(const MarkCase& c)
    {
        Reset();
        auto h = std::make_unique<CViewHarness>(c.page ? c.page : "<p>alpha beta</p>", 600, 400);
        // The form case is built by the command rather than loaded, so it leaves steps in the undo
        // history that a test may have to clear.
        if (!c.page) InsertFormAtBeta(*h);
        return h;
    }
};

// In each row the first menu item and the double click lead to the same command, which both tests
// below rely on when they share this table.
const MarkCase kCases[] = {
    {"named place", "<p>a <a name=\"spot\"></a>b</p>", ET::Target, RenameAnchor, RenameAnchor, ET::Target, "spot"},
    {"comment", "<p>a<!-- note -->b</p>", ET::Comment, CommentProperties, CommentProperties, ET::Comment, "note"},
    {"tag-name band", "<p>a</p><!-- tagname=\"body\" --><p>b</p>", ET::Comment, TagnameProperties, TagnameProperties,
     ET::Comment, "body"},
    {"applet", "<p>a <applet code=\"Clock.class\" width=80 height=40></applet> b</p>", ET::Applet, AppletProperties,
     AppletProperties, ET::Applet, "Clock.class"},
    {"form band", nullptr, ET::Border, FormProperties, FormProperties, ET::Form, "s.asp"},
};

// The press has two results to check: the menu it returns and the target it leaves in CViewContext
// for the commands to act on.
TEST_F(PageViewMarkers, ARightPressOnAMarkOpensItsMenu)
{
    for (const MarkCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CViewHarness> view = OpenCase(c);
        CViewHarness& h = *view;
        // Three pixels in from the corner of the box, so the press lands on the mark and not on
        // its edge.
        const POINT at = PointOnBox(h.View(), c.type, 3, 3);
        const CContextMenu menu = OnContextPress(h.View(), at.x, at.y);
        // Must be asserted before front() is read, which is not allowed on an empty list.
        ASSERT_FALSE(menu.IsEmpty());
        EXPECT_EQ(menu.items.front().id, c.menuCommand);
        CHtmlNode* target = CViewContext::Get().GetTarget();
        ASSERT_NE(target, nullptr);
        // For an applet the type alone is not enough: the target has to be the Composite node, not
        // a plain element that carries the Applet type as well.
        EXPECT_TRUE(target->IsType(c.target) && (c.target != ET::Applet || target->IsType(ET::Composite)))
            << target->GetClassName();
    }
}

// Opens the dialog for each mark, notes what it was given, and cancels it.
TEST_F(PageViewMarkers, ADoubleClickOnAMarkOpensItsDialog)
{
    for (const MarkCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CViewHarness> view = OpenCase(c);
        CViewHarness& h = *view;
        // Inserting the form has already recorded steps; with them gone, a count of 0 at the end
        // speaks for the double click alone.
        h.View().GetUndoHistory().Clear();
        std::string given;
        int opened = 0;
        // One callback serves the three text dialogs. The comma counts the call and then returns
        // false, which cancels.
        auto text = [&](CString& value) {
            given = value.c_str();
            return ++opened, false;
        };
        ViewDialogHooks().anchor = text;
        ViewDialogHooks().comment = text;
        ViewDialogHooks().tagname = text;
        // This hook returns nothing, so there is no cancel to give; it leaves the applet untouched
        // instead.
        ViewDialogHooks().appletProperties = [&](CPageView&, CApplet& applet) {
            given = applet.m_strCode.c_str();
            ++opened;
        };
        ViewDialogHooks().form = [&](CFormAttributes& a) {
            given = a.m_strAction.c_str();
            return ++opened, false;
        };
        const std::string before = h.Html();
        const POINT at = PointOnBox(h.View(), c.type, 3, 3);
        EXPECT_EQ(OnContextDoubleClick(h.View(), at.x, at.y), c.doubleCommand);
        // Exactly one dialog: a second one, or one of the wrong kind along with the right one,
        // would raise the count.
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(given, c.dialogText);
        // Cancelled dialogs change nothing.
        EXPECT_EQ(h.Html(), before);
        EXPECT_EQ(UndoCount(h.View()), 0);
    }
}

// Inserts a mark before "beta" and compares the position of the word before and after the command.
TEST_F(PageViewMarkers, InsertedMarksTakeRoomAtTheCaret)
{
    struct Case
    {
        const char* name;
        int command;
        std::uint32_t type;
        bool ownLine; // a tag-name band starts a new paragraph and takes the line
    };
    const Case cases[] = {
        {"anchor", NamedAnchor, ET::Target, false},
        {"comment", Comment, ET::Comment, false},
        {"tag name", Tagname, ET::Comment, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ViewDialogHooks().anchor = [](CString& name) {
            name = "here";
            return true;
        };
        ViewDialogHooks().comment = [](CString& text) {
            text = "remember";
            return true;
        };
        ViewDialogHooks().tagname = [](CString& text) {
            text = "section";
            return true;
        };
        CViewHarness h("<p>alpha beta</p>", 600, 400);
        // Taken before the insert, as this is the position that the mark and the moved word are
        // measured against.
        const TextSpot beta = FindSpot(h.View(), "beta", 0);
        h.Click(beta.client.x, beta.client.y);
        RunCmd(h, c.command);
        const POINT mark = PointOnBox(h.View(), c.type, 0, 0);
        const POINT moved = FindSpot(h.View(), "beta", 0).client;
        if (c.ownLine) {
            // Page x 0 is turned into client coordinates because the view may not start at the
            // client's left edge.
            EXPECT_EQ(mark.x, h.View().PageToClient(POINT{0, 0}).x);
            EXPECT_GT(mark.y, beta.client.y);
            EXPECT_GT(moved.y, mark.y);
        } else {
            // The mark stands where "beta" began, and "beta" moved right to make room.
            EXPECT_LE(mark.x, beta.client.x);
            // The mark may begin up to 10 pixels left of the old start of "beta", but not to the
            // right of it.
            EXPECT_GE(mark.x, beta.client.x - 10);
            EXPECT_GT(moved.x, beta.client.x);
            EXPECT_NEAR(moved.y, beta.client.y, 3); // the line may grow by the mark's descent
        }
    }
}

// The form end bar is the first stop of the caret above the paragraph after a form.
TEST_F(PageViewMarkers, WhatIsInsertedAtAFormBarStaysWholeAndTheFormStaysOne)
{
    struct Case
    {
        const char* name;
        int mode; // the bar the caret stands on
        int command;
        const char* piece;
        bool insideForm;
    };
    // The end bar counts as inside the form, so a piece inserted there goes before the closing
    // tag; at the begin bar it goes outside the form.
    const Case cases[] = {
        {"text box at the end bar", 2, TextBox, "<input type = text name = \"email\">", true},
        {"comment at the end bar", 2, Comment, "<!-- remember -->", true},
        {"comment at the begin bar", 1, Comment, "<!-- remember -->", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CViewHarness h("<p>alpha beta</p><p>Footer</p>", 600, 400);
        const TextSpot footer = FindSpot(h.View(), "Footer", 0);
        // "Footer" has 6 characters, so the caret stands at the end of the word.
        ASSERT_TRUE(h.View().PlaceCaret(CElementPos(footer.run, 6)));
        ViewDialogHooks().form = [](CFormAttributes& a) {
            a.m_strAction = "s.asp";
            return true;
        };
        RunCmd(h, Form);
        if (c.mode == 2) {
            h.Key(PageKey::Up);
        } else {
            // The begin bar is the form's first child, and the caret is placed on it directly
            // instead of by keys.
            auto* form = static_cast<CComposite*>(FindNode(&h.View().GetPage(), ET::Form));
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(h.View().PlaceCaret(CElementPos(static_cast<CElement*>(form->GetFirstChild()), 0)));
        }
        const CElementPos caret = h.View().GetCaretElementPos();
        // Both ways must really have reached the wanted bar, otherwise the insert below would test
        // some other place.
        ASSERT_TRUE(caret.m_pElement && caret.m_pElement->IsType(ET::Border));
        ASSERT_EQ(static_cast<CBorder*>(caret.m_pElement)->m_nMode, c.mode);
        // Taken with the form already in the page, and the history is cleared next, so the insert
        // is the only step that can be counted and undone.
        const std::string before = h.Html();
        h.View().GetUndoHistory().Clear();
        ViewDialogHooks().textBox = [](CTextBoxValues& v) {
            v.m_strName = "email";
            return true;
        };
        ViewDialogHooks().comment = [](CString& text) {
            text = "remember";
            return true;
        };
        RunCmd(h, c.command);
        const std::string html = h.Html();
        EXPECT_EQ(Occurrences(html, "<form"), 1) << html;
        // Asserted first because find gives npos for a missing piece, and the comparison of
        // positions would then mean nothing.
        ASSERT_TRUE(Holds(html, c.piece));
        const std::size_t piece = html.find(c.piece), form = html.find("<form"), end = html.find("</form>");
        // The piece is inside when it lies between the opening and the closing tag; for the begin
        // bar this must be false.
        EXPECT_EQ(piece > form && piece < end, c.insideForm) << html;
        // One step, which Undo takes back whole.
        EXPECT_EQ(UndoCount(h.View()), 1);
        h.Undo();
        EXPECT_EQ(h.Html(), before);
    }
}

} // namespace
