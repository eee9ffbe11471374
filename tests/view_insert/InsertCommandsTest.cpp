/*
 * Runs the insert commands at the caret or over a selection and checks the saved HTML, the number
 * of undo steps and the way back. Dialog hooks stand in for the user: each gets a value struct
 * with its starting values, fills it in and returns true for OK or false for Cancel. The tests set
 * the hooks first, load a page, place the caret and only then run the command. Some table tests go
 * through the command groups to the view that holds the caret, because after the insert that is a
 * cell's view and no longer the page's.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/table_elements/CellViewTestUtil.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"
#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;

// "beta" stands in the middle of its paragraph with a blank on both sides, so an insert there must
// split text, and Select can find the blank it needs.
const char* const kPage = "<p>alpha beta gamma</p><p>last line</p>";

struct InsertCase
{
    const char* name;
    int command;
    // Null for commands that ask nothing, such as DefaultBullet and OrderedList; the std::function
    // is then empty and the test skips it.
    std::function<void(CViewDialogHooks&)> fake;
    // Select this word first (else the caret goes before "beta").
    const char* select;
    // An ordered search, not a whole-page comparison: text between the pieces is free, so
    // attributes a row leaves out are not checked.
    std::vector<std::string> pieces; // in this order in the saved body
    // Drives the undo and redo loops as well. With 0 they do not run, and the page must equal the
    // start already.
    int steps;                       // undo steps the command made
};

void Caret(CViewHarness& h, const char* word, int skip = 0)
{
    const TextSpot spot = FindSpot(h.View(), word, skip);
    h.Click(spot.client.x, spot.client.y);
}

// Selects the word, which a blank must follow.
void Select(CViewHarness& h, const char* word)
{
    const TextSpot from = FindSpot(h.View(), word, 0);
    // For "beta" this looks up "beta " at offset 4, the position of the blank.
    const TextSpot to = FindSpot(h.View(), std::string(word) + " ", static_cast<int>(std::string(word).size()));
    // From the left edge of the first character to the left edge of the blank after the last.
    h.Drag(from.client.x - 1, from.client.y, to.client.x - 1, to.client.y);
    // Makes sure the pixel arithmetic hit the word exactly. On a mismatch ASSERT_EQ leaves this
    // helper only, not the calling test.
    ASSERT_EQ(h.SelectedText(), word);
}

class ViewCommandsInsert : public ViewInsertTest
{
};

TEST_F(ViewCommandsInsert, DialogValuesBecomeElementsAtTheCaretInOneStep)
{
    const std::vector<InsertCase> cases = {
        {"text box",
         TextBox,
         [](CViewDialogHooks& k) {
             k.textBox = [](CTextBoxValues& v) {
                 // The type is left at its starting value, which is written as type = text. Width
                 // becomes size and the maximum length maxlength.
                 v.m_strName = "city", v.m_nWidth = 20, v.m_nMaxLength = 40;
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<input type = text", "name = \"city\"", "size = 20", "maxlength = 40>", "beta"},
         1},
        {"password box",
         TextBox,
         [](CViewDialogHooks& k) {
             k.textBox = [](CTextBoxValues& v) {
                 v.m_strName = "pw", v.m_nType = CTextBoxValues::Password;
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<input type = password", "name = \"pw\"", "beta"},
         1},
        {"multi-line box",
         TextBox,
         [](CViewDialogHooks& k) {
             k.textBox = [](CTextBoxValues& v) {
                 // For a multi-line box the same width goes to cols, not size, and the line count
                 // to rows.
                 v.m_strName = "notes", v.m_nType = CTextBoxValues::MultipleLine, v.m_nLines = 3, v.m_nWidth = 30;
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<textarea", "name = \"notes\"", "rows = 3", "cols = 30", "</textarea>", "beta"},
         1},
        {"check box",
         CheckBox,
         [](CViewDialogHooks& k) {
             k.checkBox = [](CToggleValues& v) {
                 v.m_strName = "agree", v.m_strValue = "yes", v.m_bChecked = true;
                 return true;
             };
         },
         nullptr,
         {"alpha ", "type = checkbox", "name = \"agree\"", "value = \"yes\"", "checked>", "beta"},
         1},
        {"submit button",
         PushButton,
         [](CViewDialogHooks& k) {
             k.button = [](CButtonValues& v) {
                 v.m_strName = "go", v.m_strLabel = "Send";
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<input type=\"submit\" value=\"Send\" name=\"go\">", "beta"},
         1},
        {"list box",
         ListBox,
         [](CViewDialogHooks& k) {
             k.listBox = [](CListBoxValues& v) {
                 // The starting values already say list box and height 4. The "multiple" in the
                 // expected HTML also comes from them, as the fake never sets it.
                 EXPECT_TRUE(v.m_bListBox);
                 EXPECT_EQ(v.m_nHeight, 4);
                 v.m_strName = "pick";
                 COptionDefinition one, two;
                 one.m_strText = "Red", two.m_strText = "Blue", two.m_bSelected = 1;
                 v.m_items = {one, two};
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<select", "name = \"pick\" multiple", "<option>Red", "<option selected>Blue", "</select>", "beta"},
         1},
        {"comment",
         Comment,
         [](CViewDialogHooks& k) {
             k.comment = [](CString& t) {
                 t = "note to self";
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<!-- note to self -->", "beta"},
         1},
        {"comment over a selection inserts nothing",
         Comment,
         [](CViewDialogHooks& k) {
             // The fake would accept here too: it is the selection, not a Cancel, that keeps the
             // comment out and the step count at 0.
             k.comment = [](CString& t) {
                 t = "note";
                 return true;
             };
         },
         "beta",
         {"alpha beta gamma"},
         0},
        {"link with its own text",
         Hyperlink,
         [](CViewDialogHooks& k) {
             k.hyperlink = [](CHyperlinkValues& v) {
                 // Without a selection the dialog must supply the link's text; the next row has
                 // one, and there the selected word becomes the text.
                 EXPECT_TRUE(v.m_bSelectionEmpty);
                 v.m_strAnchorText = "here", v.m_link.m_strHref = "a.htm";
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<a HREF=\"a.htm\">here</a>", "beta"},
         1},
        {"link over the selection",
         Hyperlink,
         [](CViewDialogHooks& k) {
             k.hyperlink = [](CHyperlinkValues& v) {
                 EXPECT_FALSE(v.m_bSelectionEmpty);
                 v.m_link.m_strHref = "b.htm";
                 return true;
             };
         },
         "beta",
         {"alpha <a HREF=\"b.htm\">beta</a> gamma"},
         1},
        {"named target",
         NamedAnchor,
         [](CViewDialogHooks& k) {
             k.anchor = [](CString& n) {
                 n = "top";
                 return true;
             };
         },
         nullptr,
         {"alpha ", "name=\"top\"", "beta"},
         1},
        {"linked image",
         Image,
         [](CViewDialogHooks& k) {
             k.image = [](CImageValues& v) {
                 v.m_attributes.m_strSrc = "logo.gif";
                 v.m_strLink = "home.htm";
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<a HREF=\"home.htm\"><img", "src=\"logo.gif\"", "</a>", "beta"},
         1},
        {"default bullet", DefaultBullet, nullptr, nullptr, {"alpha ", "<img", "default_bullet.gif", "beta"}, 1},
        {"line break from the Insert Break menu", BreakBeforeImage, nullptr, nullptr, {"alpha ", "<br>", "beta"}, 1},
        {"ordered list", OrderedList, nullptr, nullptr, {"alpha ", "<ol", "<li", "</ol>", "beta"}, 1},
        {"horizontal rule",
         HorRule,
         [](CViewDialogHooks& k) {
             k.horRule = [](CHorRuleValues& v) {
                 // A new rule starts centred. The fake does not touch the percent flag, so 50 is
                 // written as width=50%, and m_bShading = false becomes NOSHADE.
                 EXPECT_EQ(v.m_strAlign, CString("Center"));
                 v.m_strAlign = "right", v.m_nWidth = 50, v.m_bShading = false;
                 return true;
             };
         },
         nullptr,
         {"alpha ", "<hr", "width=50%", "NOSHADE", "align=right>", "beta"},
         1},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.fake) c.fake(ViewDialogHooks());
        CViewHarness h(kPage, 600, 400);
        const std::string before = h.Html();
        if (c.select)
            Select(h, c.select);
        else
            Caret(h, "beta");
        RunCmd(h, c.command);
        const std::string after = h.Html();
        EXPECT_TRUE(InOrder(after, c.pieces));
        EXPECT_EQ(UndoCount(h.View()), c.steps);
        // Every step undone gives the page back byte for byte.
        for (int i = 0; i < c.steps; ++i)
            h.Undo();
        EXPECT_EQ(h.Html(), before);
        // And redone, the same page as after the command.
        for (int i = 0; i < c.steps; ++i)
            h.Redo();
        EXPECT_EQ(h.Html(), after);
    }
}

// Covers both ways to get no answer: in the first round no hook is set, in the second the hooks
// return false. Neither may change the page or leave an undo step.
TEST_F(ViewCommandsInsert, ACancelledOrMissingDialogInsertsNothing)
{
    const int commands[] = {TextBox,   CheckBox, RadioButton, ComboBox, ListBox, PushButton,  Comment,    Tagname,
                            Hyperlink, Form,     InsertTable, HorRule,  Image,   NamedAnchor, OrderButton};
    for (const bool hooked : {false, true}) {
        Reset();
        if (hooked) {
            CViewDialogHooks& k = ViewDialogHooks();
            k.textBox = [](CTextBoxValues&) { return false; };
            k.checkBox = k.radioButton = [](CToggleValues&) { return false; };
            k.listBox = [](CListBoxValues&) { return false; };
            k.button = [](CButtonValues&) { return false; };
            k.comment = k.tagname = k.anchor = [](CString&) { return false; };
            k.hyperlink = [](CHyperlinkValues&) { return false; };
            k.form = [](CFormAttributes&) { return false; };
            k.insertTable = [](CTableAttributes&) { return false; };
            k.horRule = [](CHorRuleValues&) { return false; };
            k.image = [](CImageValues&) { return false; };
            k.orderButton = [](COrderButtonValues&) { return false; };
        }
        CViewHarness h(kPage, 600, 400);
        const std::string before = h.Html();
        Caret(h, "beta");
        // The commands share one harness and one caret, so a change left behind by any of them
        // would show in its own checks before the next one runs.
        for (int id : commands) {
            SCOPED_TRACE(id);
            RunCmd(h, id);
            EXPECT_EQ(h.Html(), before);
            EXPECT_EQ(UndoCount(h.View()), 0);
        }
    }
}

TEST_F(ViewCommandsInsert, ATableIsOneStepAndTheParagraphAfterItAnother)
{
    ViewDialogHooks().insertTable = [](CTableAttributes& a) {
        a.m_nRows = 2, a.m_nColumns = 3, a.m_nBorder = 2;
        return true;
    };
    CViewHarness h(kPage, 600, 400);
    const std::string before = h.Html();
    Caret(h, "beta");
    RunCmd(h, InsertTable);
    const std::string after = h.Html();
    EXPECT_TRUE(InOrder(after, {"alpha ", "<table", "border=2", "</table>", "beta"}));
    // Two rows of three cells give 2 times "<tr" and 2 * 3 = 6 times "<td"; the same 6 after the
    // first Undo shows that the table is still whole.
    EXPECT_EQ(Occurrences(after, "<tr"), 2);
    EXPECT_EQ(Occurrences(after, "<td"), 6);
    // One step for the table and one for the paragraph break, undone in reverse order; the two
    // Undo calls below depend on this count.
    ASSERT_EQ(UndoCount(h.View()), 2);
    // The first Undo takes only the paragraph break: the table stays.
    h.Undo();
    const std::string tableOnly = h.Html();
    EXPECT_NE(tableOnly, after);
    EXPECT_EQ(Occurrences(tableOnly, "<td"), 6);
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

// The caret starts in different surroundings, but the outcome is the same: the new table stands on
// its own, the caret waits in its first cell, and Tab goes on to the second.
TEST_F(ViewCommandsInsert, TypingAfterInsertTableGoesIntoItsCells)
{
    ViewDialogHooks().insertTable = [](CTableAttributes& a) {
        a.m_nRows = 2, a.m_nColumns = 2;
        return true;
    };
    struct Case
    {
        const char* name;
        const char* html;
        const char* caretWord;
        bool end; // End after the click
    } cases[] = {
        {"middle of a centred paragraph", "<p align=center>alpha beta</p><p>last</p>", "beta", false},
        {"end of a paragraph", "<p align=center>alpha beta</p><p>last</p>", "beta", true},
        {"start of a heading", "<h2>alpha beta</h2><p>last</p>", "alpha", false},
        {"in a table cell", "<table border=1><tr><td><p align=center>alpha beta</p></td></tr></table><p>last</p>",
         "beta", false},
        {"end of a cell", "<table border=1><tr><td><p align=center>alpha beta</p></td></tr></table><p>last</p>", "beta",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ViewDialogHooks().insertTable = [](CTableAttributes& a) {
            a.m_nRows = 2, a.m_nColumns = 2;
            return true;
        };
        CViewHarness h(c.html, 600, 400);
        TextSpot spot;
        const POINT at = tabletest::PointOnText(h.View(), c.caretWord, 0, spot);
        h.Click(at.x - 1, at.y);
        if (c.end) h.Key(PageKey::End);
        // The menu's command goes to the view with the caret, as the dispatcher sends it.
        FindCommand(AllGroups(), InsertTable)->run(CommandTargetView(h.View()));
        // The command was run directly and not through RunCmd, so the page view is updated here
        // before keys are sent to it.
        h.View().Update();
        h.Type("Brezel");
        h.Tab();
        h.Type("0,90");
        const std::string html = h.Html();
        // The texts fill the new table's first two cells.
        EXPECT_TRUE(InOrder(html, {"<table", "<td >Brezel</td>", "<td >0,90</td>", "</table>"})) << html;
        EXPECT_EQ(Occurrences(html, "Brezel"), 1) << html;
        // The new table is written inside no paragraph or heading.
        const size_t table = html.rfind("<table", html.find("Brezel"));
        // rfind walks back from "Brezel" to the nearest "<table", so in the rows that start inside
        // a cell this is the new inner table and not the outer one. As many opening as closing
        // tags before it means none is still open there.
        const std::string before = html.substr(0, table);
        EXPECT_EQ(Occurrences(before, "<p"), Occurrences(before, "</p>")) << html;
        EXPECT_EQ(Occurrences(before, "<h2"), Occurrences(before, "</h2>")) << html;
        // One empty paragraph follows the table to type in; the split leaves no other.
        EXPECT_EQ(Occurrences(html, "&nbsp;"), 1) << html;
        // The paragraph's own text stays in order around it.
        EXPECT_TRUE(InOrder(html, {"alpha", "last"})) << html;
    }
}

// Right after Insert Table the caret is in the new table's first cell: Edit > Undo, run and asked
// about as the dispatcher does (on that cell's view), takes back the insert's last step, and a
// second Undo the table.
TEST_F(ViewCommandsInsert, UndoRightAfterInsertTableWorksFromTheNewTablesFirstCell)
{
    ViewDialogHooks().insertTable = [](CTableAttributes& a) {
        a.m_nRows = 2, a.m_nColumns = 2;
        return true;
    };
    CViewHarness h("<p>alpha beta</p>", 600, 400);
    Caret(h, "beta");
    h.Key(PageKey::End);
    const std::string before = h.Html();
    FindCommand(AllGroups(), InsertTable)->run(CommandTargetView(h.View()));
    h.View().Update();
    const std::string inserted = h.Html();
    ASSERT_TRUE(Holds(inserted, "<table"));
    // Compares addresses. If the caret were not in a cell, both sides would name the page's view
    // and the test would not show what it is for.
    ASSERT_NE(&CommandTargetView(h.View()), &h.View()) << "the caret is in a cell";
    // Kept in a local for as long as the command pointer found in it is in use.
    const CPageCommandList edit = GetEditCommands();
    const CPageCommand* undo = FindCommand(edit, ViewCmd::Undo);
    ASSERT_TRUE(undo);
    CCommandState state;
    // The rule decides whether the menu entry is enabled. It is asked on the cell's view, yet the
    // steps to undo were made from the page's view.
    GetStandardRule(ViewCmd::Undo)(CommandTargetView(h.View()), state);
    EXPECT_TRUE(state.enabled);
    undo->run(CommandTargetView(h.View()));
    h.View().Update();
    const std::string once = h.Html();
    EXPECT_NE(once, inserted) << "the first Undo took something back";
    EXPECT_TRUE(Holds(once, "<table"));
    // The target view is looked up anew for each call, because an Undo can take the caret, and the
    // cell it was in, away.
    undo->run(CommandTargetView(h.View()));
    h.View().Update();
    EXPECT_EQ(h.Html(), before);
}

TEST_F(ViewCommandsInsert, AnImageInTheSameLinkDoesNotNestASecondLink)
{
    for (const char* link : {"x.htm", "y.htm"}) {
        SCOPED_TRACE(link);
        Reset();
        ViewDialogHooks().image = [link](CImageValues& v) {
            EXPECT_EQ(v.m_strLink, CString("x.htm")); // the sheet starts with the caret's link
            v.m_attributes.m_strSrc = "pic.gif";
            v.m_strLink = link;
            return true;
        };
        CViewHarness h("<p>see <a href=\"x.htm\">linked words</a> end</p>", 600, 400);
        Caret(h, "words");
        RunCmd(h, Image);
        // With x.htm the image joins the link it stands in, so there is 1 "<a ". With y.htm there
        // are 3: x.htm before the image, y.htm around it and x.htm again for the rest.
        const std::string html = h.Html();
        // A different link splits the caret's link around the image's own.
        EXPECT_EQ(Occurrences(html, "<a "), std::string(link) == "x.htm" ? 1 : 3) << html;
        EXPECT_TRUE(Holds(html, "pic.gif"));
    }
}

TEST_F(ViewCommandsInsert, FormLeavesTheCaretInANewParagraphAfterIt)
{
    ViewDialogHooks().form = [](CFormAttributes& a) {
        a.m_strAction = "send.asp", a.m_strMethod = "post";
        return true;
    };
    CViewHarness h(kPage, 600, 400);
    const std::string before = h.Html();
    Caret(h, "beta");
    RunCmd(h, Form);
    const std::string html = h.Html();
    EXPECT_TRUE(InOrder(html, {"alpha ", "<form", "send.asp", "</form>", "beta"}));
    EXPECT_FALSE(IsCaretInsideForm(h.View()));
    // Typing shows where the caret really is: the Z has to open a new paragraph between the form
    // and "beta".
    h.Type("Z");
    EXPECT_TRUE(InOrder(h.Html(), {"</form>", "<p >Z", "beta"}));
    // The number of steps is not fixed here, as the form and the typing both add some; undoing
    // until nothing is left must still give the first page.
    while (h.View().CanUndo())
        h.Undo();
    EXPECT_EQ(h.Html(), before);
}

TEST_F(ViewCommandsInsert, OnAListBulletTheFieldGoesAtTheStartOfTheItem)
{
    // A caret left on the first item's bullet (after a deletion, say) stands for the item's start.
    ViewDialogHooks().checkBox = [](CToggleValues& v) {
        v.m_strName = "t";
        return true;
    };
    CViewHarness h("<p>before</p><ul><li>an item</li><li>another</li></ul>", 600, 400);
    const std::string before = h.Html();
    CHtmlNode* bullet = FindNode(&h.View().GetPage(), ElementType::Bullet);
    ASSERT_TRUE(bullet);
    // Placed directly on the bullet element instead of by a click, to get exactly the position
    // under test.
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(bullet, 0)));
    RunCmd(h, CheckBox);
    // "<li>" comes first in the ordered search, so the field has to be inside the item and before
    // its text.
    EXPECT_TRUE(InOrder(h.Html(), {"<li>", "type = checkbox", "an item", "another"}));
    ASSERT_EQ(UndoCount(h.View()), 1);
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

} // namespace
