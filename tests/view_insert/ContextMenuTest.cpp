/*
 * Checks which context menu the page view builds for a press on various elements, and which
 * command a double click runs. The tests load a small page into a view harness, find the client
 * point of a word or an element box and hand it to the context functions; markers without room in
 * the layout are passed as elements instead. Menus are compared as strings of command ids, and the
 * element a menu is about is read from the shared CViewContext. That context remembers an open
 * table menu, so EndTableMenu must run before another press gets a menu.
 */
#include <functional>
#include <string>
#include <vector>

#include "elements/Inline.h"
#include "elements/Lists.h"
#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;
namespace ET = ElementType;

struct MenuCase
{
    const char* name;
    // Null stands for a page with a form, which the test builds with InsertFormAtBeta instead of
    // parsing it.
    const char* page;
    // Where to press; markers that take no room in the layout are given as the element found.
    std::function<POINT(CPageView&)> where;
    // With 0 the press at the point goes through OnContextPress. Any other value is an element
    // type: the node that FindNode gives for it goes straight to ContextMenuForElement.
    std::uint32_t marker;
    std::string ids;      // the menu's ids in order (see MenuIds)
    // With 0 the target is not checked at all, so such a row says nothing about what the context
    // holds.
    std::uint32_t target; // type of the context target (0: none)
    bool leftButton = false;
};

// Gives a point one character into the text, so the press lands inside the run and not on the edge
// it shares with its neighbour.
POINT OnText(CPageView& view, const char* text)
{
    return FindSpot(view, text, 1).client;
}

class ViewCommandsContextMenu : public ViewInsertTest
{
};

// A form (action "s.asp") before "beta", made by Insert Form (parsed forms need their page's
// setting).
void InsertFormAtBeta(CViewHarness& h)
{
    // Answers the form dialog: the values go in through the reference, and true means OK.
    ViewDialogHooks().form = [](CFormAttributes& a) {
        a.m_strAction = "s.asp";
        return true;
    };
    const POINT at = FindSpot(h.View(), "beta", 0).client;
    h.Click(at.x, at.y);
    RunCmd(h, Form);
    // The hook is removed again, so a caller that wants its own form hook must set it after this
    // call.
    ViewDialogHooks().form = nullptr;
}

// Runs each row in a new harness and compares ids, button flag and target type. Linked text and a
// linked image have the link as target, not the node pressed, while a bullet leads to its list
// item and the form's marker bar to the form.
TEST_F(ViewCommandsContextMenu, EachKindOfElementGetsItsMenuAndTarget)
{
    const std::string tableMenu = std::to_string(CellTableProperties) + " 0 [" + std::to_string(CellInsertRowBefore) +
                                  " " + std::to_string(CellInsertRowAfter) + "] " + std::to_string(CellDeleteRow) +
                                  " 0 [" + std::to_string(CellInsertColumnBefore) + " " +
                                  std::to_string(CellInsertColumnAfter) + "] " + std::to_string(CellDeleteColumn);
    const auto ids = [](std::initializer_list<int> list) {
        std::string out;
        for (int id : list)
            out += (out.empty() ? "" : " ") + std::to_string(id);
        return out;
    };
    const std::vector<MenuCase> cases = {
        {"linked text, unnamed link", "<p>see <a href=\"x.htm\">linked</a> end</p>",
         [](CPageView& v) { return OnText(v, "linked"); }, 0,
         ids({AnchorHyperlinkProperties, FontProperties, InsertAnchor, ClearHyperlink}), ET::Anchor},
        {"linked text, named link", "<p>see <a href=\"x.htm\" name=\"here\">linked</a> end</p>",
         [](CPageView& v) { return OnText(v, "linked"); }, 0,
         ids({AnchorHyperlinkProperties, FontProperties, RenameAnchor, DeleteAnchor, ClearHyperlink}), ET::Anchor},
        {"linked image", "<p>a <a href=\"x.htm\"><img src=\"a.gif\" width=40 height=30></a> b</p>",
         [](CPageView& v) { return PointOnBox(v, ET::Image); }, 0,
         ids({ImageProperties, InsertAnchor, 0, HyperlinkProperties}), ET::Anchor},
        {"plain text", "<p>just words</p>", [](CPageView& v) { return OnText(v, "words"); }, 0,
         ids({FontProperties, 0, NamedAnchor}), ET::TString},
        {"horizontal rule", "<p>above</p><hr><p>below</p>", [](CPageView& v) { return PointOnBox(v, ET::HorRule); }, 0,
         ids({HorRuleProperties, InsertAnchor}), ET::HorRule},
        {"image", "<p>a <img src=\"a.gif\" width=40 height=30> b</p>",
         [](CPageView& v) { return PointOnBox(v, ET::Image); }, 0, ids({ImageProperties, InsertAnchor}), ET::Image},
        {"table cell", "<table border=1><tr><td>one</td><td>two</td></tr></table><p>after</p>",
         [](CPageView& v) { return PointOnBox(v, ET::Table1, 0, 0); }, 0,
         tableMenu + " " + ids({InsertTableNameAnchor}), ET::Table1, true},
        {"named table", "<table border=1 name=\"grid\"><tr><td>one</td></tr></table>",
         [](CPageView& v) { return PointOnBox(v, ET::Table1, 0, 0); }, 0,
         tableMenu + " " + ids({RenameTableNameAnchor, DeleteTableNameAnchor}), ET::Table1, true},
        {"named target", "<p>a <a name=\"spot\"></a>b</p>",
         [](CPageView&) {
             // The element itself is handed over, so this point does not choose it; it is only
             // passed along as the press position.
             return POINT{5, 5};
         },
         ET::Target, ids({RenameAnchor, DeleteAnchor}), ET::Target},
        {"bullet of an unnamed list", "<ul><li>first</li><li>second</li></ul>",
         [](CPageView& v) { return PointOnBox(v, ET::Bullet); }, 0,
         "[" + ids({InsertAnchorOnItem, InsertAnchorOnList}) + "]", ET::ListItem},
        {"comment", "<p>a<!-- note -->b</p>",
         [](CPageView&) {
             return POINT{5, 5};
         },
         ET::Comment, ids({CommentProperties, InsertAnchor}), ET::Comment},
        {"tag-name marker", "<p>a<!-- tagname=\"body\" -->b</p>",
         [](CPageView&) {
             return POINT{5, 5};
         },
         ET::Comment, ids({TagnameProperties, InsertAnchor}), ET::Comment},
        {"form marker bar", nullptr,
         [](CPageView&) {
             return POINT{5, 5};
         },
         ET::Border, ids({FormProperties, InsertAnchor}), ET::Form},
        {"empty area below the page", "<p>only</p>",
         [](CPageView&) {
             return POINT{300, 380};
         },
         0, "", 0},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CViewHarness h(c.page ? c.page : "<p>alpha beta</p>", 600, 400);
        if (!c.page) InsertFormAtBeta(h);
        const POINT at = c.where(h.View());
        const CContextMenu menu =
            c.marker ? ContextMenuForElement(h.View(), FindNode(&h.View().GetPage(), c.marker), at.x, at.y)
                     : OnContextPress(h.View(), at.x, at.y);
        EXPECT_EQ(MenuIds(menu.items), c.ids);
        EXPECT_EQ(menu.leftButton, c.leftButton);
        CHtmlNode* target = CViewContext::Get().GetTarget();
        if (c.target) {
            EXPECT_TRUE(target && target->IsType(c.target)) << (target ? target->GetClassName() : "no target");
        }
        // A table menu stays marked as open in the shared context. While it is, a press yields an
        // empty menu, so it is ended before the next row.
        if (menu.tableMenu) EndTableMenu(h.View());
    }
}

TEST_F(ViewCommandsContextMenu, MenuTextsOfTheLinkMenuComeInOrder)
{
    CViewHarness h("<p>see <a href=\"x.htm\">linked</a> end</p>", 600, 400);
    const POINT at = OnText(h.View(), "linked");
    const CContextMenu menu = OnContextPress(h.View(), at.x, at.y);
    std::vector<std::string> texts;
    for (const CMenuEntry& item : menu.items)
        texts.push_back(item.text.c_str());
    EXPECT_EQ(texts, (std::vector<std::string>{"&Hyperlink Properties...", "&Font Properties...", "Insert Anchor...",
                                               "&Clear Hyperlink"}));
}

// The same page is pressed twice, each time after a new drag over "beta": at offset 2 of "beta"
// the selection must survive, at offset 2 of "gamma" it must be empty afterwards.
TEST_F(ViewCommandsContextMenu, APressInsideTheSelectionKeepsItOutsideDropsIt)
{
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        Reset();
        CViewHarness h("<p>alpha beta gamma</p>", 600, 400);
        const TextSpot from = FindSpot(h.View(), "beta", 0);
        // The search includes the blank so that offset 4 is a real character position: b, e, t, a
        // are 0 to 3 and the blank is 4.
        const TextSpot to = FindSpot(h.View(), "beta ", 4);
        // One pixel left of each character's spot, so the drag ends before the blank and selects
        // "beta" alone.
        h.Drag(from.client.x - 1, from.client.y, to.client.x - 1, to.client.y);
        ASSERT_EQ(h.SelectedText(), "beta");
        const POINT at = inside ? FindSpot(h.View(), "beta", 2).client : FindSpot(h.View(), "gamma", 2).client;
        OnContextPress(h.View(), at.x, at.y);
        EXPECT_EQ(h.View().GetSelection().IsNonEmpty(), inside);
    }
}

// The first press opens the table menu and sets m_bMenuOpen. The press on "beta" then gets an
// empty menu, and after EndTableMenu the very same point gives one with entries.
TEST_F(ViewCommandsContextMenu, WhileTheTableMenuIsOpenAPressOnlyClearsTheSelection)
{
    CViewHarness h("<table border=1><tr><td>one</td></tr></table><p>alpha beta</p>", 600, 400);
    const POINT cell = PointOnBox(h.View(), ET::Table1, 0, 0);
    ASSERT_FALSE(OnContextPress(h.View(), cell.x, cell.y).IsEmpty());
    EXPECT_TRUE(CViewContext::Get().m_bMenuOpen);
    const POINT text = FindSpot(h.View(), "beta", 1).client;
    EXPECT_TRUE(OnContextPress(h.View(), text.x, text.y).IsEmpty());
    EndTableMenu(h.View());
    EXPECT_FALSE(CViewContext::Get().m_bMenuOpen);
    EXPECT_FALSE(OnContextPress(h.View(), text.x, text.y).IsEmpty());
}

// The last argument is the mode, left at its default in the other tests. With 1, a press on text
// gives an empty menu and a double click gives command 0.
TEST_F(ViewCommandsContextMenu, OutsideTheLayoutModeThereIsNoMenu)
{
    CViewHarness h("<p>just words</p>", 600, 400);
    const POINT at = OnText(h.View(), "words");
    EXPECT_TRUE(OnContextPress(h.View(), at.x, at.y, 1).IsEmpty());
    EXPECT_EQ(OnContextDoubleClick(h.View(), at.x, at.y, 1), 0);
}

// Each double click must return the element's property command and open its dialog once. The fake
// dialogs all cancel, so page and undo history must stay as they were.
TEST_F(ViewCommandsContextMenu, DoubleClicksRunThePropertyCommandOfTheElement)
{
    struct Case
    {
        const char* page;
        std::uint32_t type;
        // 0 means the double click runs nothing, as on a table's frame.
        int command;
    };
    const Case cases[] = {
        {"<p>a <img src=\"a.gif\" width=40 height=30> b</p>", ET::Image, ImageProperties},
        {"<p>above</p><hr><p>below</p>", ET::HorRule, HorRuleProperties},
        {"<p>a<!-- note -->b</p>", ET::Comment, CommentProperties},
        {"<p>a <a name=\"spot\"></a>b</p>", ET::Target, RenameAnchor},
        {nullptr, ET::Border, FormProperties},
        {"<table border=1><tr><td>one</td></tr></table>", ET::Table1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page ? c.page : "form");
        Reset();
        CViewHarness h(c.page ? c.page : "<p>alpha beta</p>", 600, 400);
        if (!c.page) InsertFormAtBeta(h);
        // Inserting the form has left undo steps; they are dropped so that the count of 0 at the
        // end speaks of the double click alone.
        h.View().GetUndoHistory().Clear();
        int opened = 0;
        // The comma expression counts the call and then returns false, which is Cancel.
        ViewDialogHooks().image = [&](CImageValues&) { return ++opened, false; };
        ViewDialogHooks().horRule = [&](CHorRuleValues&) { return ++opened, false; };
        ViewDialogHooks().comment = [&](CString&) { return ++opened, false; };
        // Set only now because InsertFormAtBeta clears this hook when it is done. The action
        // checked here is the one it gave the form.
        ViewDialogHooks().form = [&](CFormAttributes& a) {
            EXPECT_EQ(a.m_strAction, CString("s.asp"));
            return ++opened, false;
        };
        ViewDialogHooks().anchor = [&](CString& name) {
            EXPECT_EQ(name, CString("spot")); // Rename starts with the name
            return ++opened, false;
        };
        const std::string before = h.Html();
        const bool marker = c.type == ET::Comment || c.type == ET::Target || c.type == ET::Border;
        int command;
        if (marker)
            command = DoubleClickOnElement(h.View(), FindNode(&h.View().GetPage(), c.type), 5, 5);
        else {
            const int inset = c.type == ET::Table1 ? 0 : -1; // the table's frame, outside its cells
            const POINT at = PointOnBox(h.View(), c.type, inset, inset);
            command = OnContextDoubleClick(h.View(), at.x, at.y);
        }
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(opened, c.command ? 1 : 0);
        EXPECT_EQ(h.Html(), before);
        EXPECT_EQ(UndoCount(h.View()), 0);
    }
}

TEST_F(ViewCommandsContextMenu, TheBulletMenuOffersOnlyWhatTheNamesAllow)
{
    ViewDialogHooks().anchor = [](CString& name) {
        name = "menu";
        return true;
    };
    CViewHarness h("<ul><li>first</li><li>second</li></ul>", 600, 400);
    POINT at = PointOnBox(h.View(), ET::Bullet);
    OnContextPress(h.View(), at.x, at.y);
    // The command works on the target set by the press above, so the press must come first
    // although its menu is not used.
    RunCmd(h, InsertAnchorOnList);
    EXPECT_TRUE(Holds(h.Html(), "first"));
    EXPECT_TRUE(Holds(h.Html(), "second"));
    at = PointOnBox(h.View(), ET::Bullet);
    const CContextMenu menu = OnContextPress(h.View(), at.x, at.y);
    // The item is unnamed, the list named: Insert for the item, Rename and Delete for the list.
    EXPECT_EQ(MenuIds(menu.items), "[" + std::to_string(InsertAnchorOnItem) + "] [" +
                                       std::to_string(RenameAnchorOnList) + "] [" + std::to_string(DeleteAnchorOnList) +
                                       "]");
}

} // namespace
