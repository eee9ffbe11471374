// The editor's commands with the caret in a table cell: they reach the cell's page through the
// dispatcher the window uses, the table around the cell is laid out again when the cell's size
// changed, and Undo (run as the Edit menu runs it) gives the page's bytes back.

#include <functional>
#include <string>
#include <vector>

#include "elements/TString.h"
#include "tests/editing/CommandTestSupport.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "tests/table_elements/TableTestUtil.h"
#include "tests/view_insert/ViewInsertTestUtil.h"
#include "view/commands/ViewCommandIds.h"

using namespace tabletest;

namespace {

constexpr const char* kPage = "<p>before</p>"
                              "<table border=1><tr><td>alpha beta<td>gamma</tr>"
                              "<tr><th>delta<td>epsilon</tr></table>"
                              "<p>after</p>";

class TableElementsCellCommands : public ViewInsertTest
{
protected:
    void SetUp() override
    {
        ViewInsertTest::SetUp();
        FontStyleDialogHook() = nullptr;
        PageClipboardHook() = &m_clipboard;
        for (const CPageCommandList& group :
             {GetEditCommands(), GetFormatCommands(), GetInsertCommands(), GetElementCommands(), GetTableCommands()})
            m_dispatcher.AddGroup(group);
    }
    void TearDown() override
    {
        PageClipboardHook() = nullptr;
        FontStyleDialogHook() = nullptr;
        ViewInsertTest::TearDown();
    }

    // Clicks on the byte `skip` into `needle` in the cell of the outermost table; answers the
    // cell's view, which then has the caret.
    CPageView& ClickInCell(CViewHarness& h, int row, int column, const char* needle, int skip)
    {
        CPageView& top = h.View();
        CTable1* table = FirstTable(top.GetPage());
        EXPECT_NE(table, nullptr);
        const TextSpot spot = FindCellSpot(top, *table->GetCell(row, column), needle, skip);
        EXPECT_NE(spot.run, nullptr) << needle;
        h.Click(spot.client.x, spot.client.y);
        EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, spot.offset));
        return *top.GetActiveView();
    }

    // A command as the window sends it: to the page view, whichever view has the caret.
    void Run(CViewHarness& h, int id)
    {
        EXPECT_TRUE(m_dispatcher.Run(id, h.View()));
        h.View().Update();
    }
    CCommandState Ask(CViewHarness& h, int id)
    {
        CCommandState state;
        EXPECT_TRUE(m_dispatcher.Update(id, h.View(), state));
        return state;
    }
    // Edit > Undo and Edit > Redo until the history has no more steps.
    void UndoAll(CViewHarness& h)
    {
        for (int steps = 0; h.View().GetUndoHistory().CanUndo() && steps < 50; ++steps) {
            Run(h, ViewCmd::Undo);
            h.Tick(CPageView::RelayoutDelay);
        }
    }
    void RedoAll(CViewHarness& h)
    {
        for (int steps = 0; h.View().GetUndoHistory().CanRedo() && steps < 50; ++steps) {
            Run(h, ViewCmd::Redo);
            h.Tick(CPageView::RelayoutDelay);
        }
    }

    // After a command in a cell: once the deferred re-check ran, the table is laid out again
    // around the cell (the line of "after" moves: +1 down, 0 not, -1 up) as a fresh layout would
    // lay it; Undo gives the page and its layout back, Redo the change.
    void LaidOutAgainThenUndoneAndRedone(CViewHarness& h, const std::string& original, const std::string& changed,
                                         int afterTop, int moves)
    {
        CPageView& top = h.View();
        h.Tick(CPageView::RelayoutDelay);
        const int afterNow = LineTopOf(top, "after");
        if (moves > 0)
            EXPECT_GT(afterNow, afterTop);
        else if (moves < 0)
            EXPECT_LT(afterNow, afterTop);
        else
            EXPECT_EQ(afterNow, afterTop);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));

        UndoAll(h);
        EXPECT_EQ(h.Html(), original);
        EXPECT_EQ(LineTopOf(top, "after"), afterTop);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));
        RedoAll(h);
        EXPECT_EQ(h.Html(), changed);
    }

    FakeClipboard m_clipboard;
    CPageCommandDispatcher m_dispatcher;
};

// The part of the saved page from the first "<table" to the last "</table>" (the table), and
// what stands before and after it.
struct PageParts
{
    std::string before, table, after;
};

PageParts SplitAtTable(const std::string& html)
{
    const std::size_t start = html.find("<table");
    const std::size_t end = html.rfind("</table>");
    if (start == std::string::npos || end == std::string::npos) return {html, "", ""};
    return {html.substr(0, start), html.substr(start, end + 8 - start), html.substr(end + 8)};
}

struct CommandCase
{
    const char* name;
    int id;
    // The caret's byte in "alpha beta" (cell 0,0); with `selectTo` >= 0 a selection up to there.
    int caret, selectTo;
    // Fills the dialog hooks and the clipboard.
    std::function<void(FakeClipboard&)> prepare;
    // In the table after the command, in this order; and text the table no longer has.
    std::vector<std::string> inTable;
    const char* gone;
    // How the line of "after" moves once the cell was checked again: +1 down, 0 not, -1 up.
    int moves;
};

TEST_F(TableElementsCellCommands, CommandsChangeTheCellWithTheCaretAndUndoGivesTheBytesBack)
{
    const std::vector<CommandCase> cases = {
        {"bold", ViewCmd::Bold, 6, 10, {}, {"alpha ", "<b>beta</b>", "gamma"}, nullptr, 0},
        {"center", ViewCmd::AlignCenter, 2, -1, {}, {"center", "alpha beta", "gamma"}, nullptr, 0},
        {"rule",
         ViewCmd::InsertHorizontalRule,
         5,
         -1,
         [](FakeClipboard&) { ViewDialogHooks().horRule = [](CHorRuleValues&) { return true; }; },
         {"alpha", "<hr", "beta", "gamma"},
         nullptr,
         1},
        {"hyperlink",
         ViewCmd::InsertHyperlink,
         6,
         -1,
         [](FakeClipboard&) {
             ViewDialogHooks().hyperlink = [](CHyperlinkValues& values) {
                 values.m_strAnchorText = "go";
                 values.m_link.m_strHref = "x.htm";
                 return true;
             };
         },
         {"alpha ", "<a HREF=\"x.htm\">go</a>", "beta", "gamma"},
         nullptr,
         0},
        {"paste blocks",
         ViewCmd::Paste,
         9,
         -1,
         [](FakeClipboard& clipboard) { clipboard.PutHtml("<p>pasted one</p><p>pasted two</p>"); },
         {"alpha bet", "pasted one", "pasted two", "a", "gamma"},
         nullptr,
         1},
        {"paste over selection",
         ViewCmd::Paste,
         0,
         6,
         [](FakeClipboard& clipboard) { clipboard.PutHtml("<i>new</i> "); },
         {"<i>new</i>", "beta", "gamma"},
         "alpha",
         0},
        {"cut", ViewCmd::Cut, 5, 10, {}, {"alpha", "gamma"}, "beta", 0},
        {"table in the cell",
         ViewCmd::InsertTable,
         5,
         -1,
         [](FakeClipboard&) {
             ViewDialogHooks().insertTable = [](CTableAttributes& attributes) {
                 attributes.m_nRows = 2;
                 attributes.m_nColumns = 1;
                 return true;
             };
         },
         {"alpha", "<table", "<td ></td>", "<td ></td>", "</table>", "beta", "gamma"},
         nullptr,
         1},
        {"insert row",
         InsertCmd::TableInsertRowAfter,
         2,
         -1,
         {},
         {"alpha beta", "gamma", "</tr>", "<td ></td><td ></td></tr>", "delta"},
         nullptr,
         1},
        {"insert column",
         InsertCmd::TableInsertColumnBefore,
         2,
         -1,
         {},
         {"<td ></td>", "alpha beta", "gamma"},
         nullptr,
         0},
        {"delete row", InsertCmd::TableDeleteRow, 2, -1, [](FakeClipboard&) {}, {"delta", "epsilon"}, "alpha", -1},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        PageClipboardHook() = &m_clipboard;
        m_clipboard = FakeClipboard();
        ScriptedRequests requests; // Delete Row asks as in the editor
        if (c.id == InsertCmd::TableDeleteRow) requests.Answer<CDeleteTablePartRequest>(DeleteTablePart::Delete);
        ViewDialogHooks().requests = &requests;
        CViewHarness h(kPage, 500, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        const int afterTop = LineTopOf(top, "after");
        CPageView& cell = ClickInCell(h, 0, 0, "alpha beta", c.caret);
        ASSERT_NE(&cell, &top);
        if (c.selectTo >= 0) {
            const CElementPos caret = h.CaretPos();
            ASSERT_TRUE(cell.SetSelection(caret, CElementPos(caret.m_pElement, c.selectTo)));
        }
        if (c.prepare) c.prepare(m_clipboard);

        Run(h, c.id);
        const std::string changed = h.Html();
        const PageParts was = SplitAtTable(original), now = SplitAtTable(changed);
        // The change is inside the table; the page around it is as it was.
        EXPECT_EQ(now.before, was.before);
        EXPECT_EQ(now.after, was.after);
        EXPECT_TRUE(InOrder(now.table, c.inTable));
        if (c.gone) {
            EXPECT_EQ(now.table.find(c.gone), std::string::npos) << now.table;
        }
        EXPECT_EQ(top.GetBeepCount(), 0);

        LaidOutAgainThenUndoneAndRedone(h, original, changed, afterTop, c.moves);
        UndoAll(h);
        EXPECT_EQ(h.Html(), original);
        ViewDialogHooks() = CViewDialogHooks();
    }
}

TEST_F(TableElementsCellCommands, UpdateRulesAskAboutTheCellWithTheCaret)
{
    struct RuleCase
    {
        int id;
        bool inCell, inHeader, outside; // enabled with the caret in a cell, a header cell, the page
    };
    const RuleCase cases[] = {
        {InsertCmd::TableInsertRowAfter, true, true, false},
        {InsertCmd::TableDeleteColumn, true, true, false},
        {ViewCmd::Bold, true, false, true},
        {ViewCmd::AlignCenter, true, false, true},
        {ViewCmd::Font, true, false, true},
        {ViewCmd::InsertHorizontalRule, true, true, true},
    };
    CViewHarness h(kPage, 500, 400);
    CPageView& top = h.View();
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.id);
        ClickInCell(h, 0, 1, "gamma", 2);
        EXPECT_EQ(Ask(h, c.id).enabled, c.inCell);
        ClickInCell(h, 1, 0, "delta", 1);
        EXPECT_EQ(Ask(h, c.id).enabled, c.inHeader);
        const TextSpot after = FindSpot(top, "after", 1);
        h.Click(after.client.x, after.client.y);
        ASSERT_EQ(&h.Active(), &top);
        EXPECT_EQ(Ask(h, c.id).enabled, c.outside);
    }
    // A page that only displays itself offers no edit in its cells either.
    ClickInCell(h, 0, 1, "gamma", 2);
    top.SetNoEdit(true);
    EXPECT_FALSE(Ask(h, ViewCmd::Bold).enabled);
    EXPECT_FALSE(Ask(h, ViewCmd::Paste).enabled);
    top.SetNoEdit(false);
}

TEST_F(TableElementsCellCommands, TableCommandsInATableInsideACellFindTheInnerCell)
{
    const std::string page = "<p>before</p><table border=1><tr><td>outer<td>"
                             "<table border=1><tr><td>inner one<td>inner two</tr></table>"
                             "</tr></table><p>after</p>";
    CViewHarness h(page, 500, 400);
    CPageView& top = h.View();
    const std::string original = h.Html();
    const int afterTop = LineTopOf(top, "after");
    CTable1* outer = FirstTable(top.GetPage());
    ASSERT_NE(outer, nullptr);
    CTableCell* holder = outer->GetCell(0, 1);
    CPageView* holderView = CTableLayout::GetCellView(*holder, top);
    ASSERT_NE(holderView, nullptr);
    holderView->UpdateCellGeometry();
    CTable1* inner = FirstTable(*holder->GetPage());
    ASSERT_NE(inner, nullptr);
    const TextSpot spot = FindCellSpot(*holderView, *inner->GetCell(0, 0), "inner one", 2);
    ASSERT_NE(spot.run, nullptr);
    CPageView* innerView = CTableLayout::GetCellView(*inner->GetCell(0, 0), *holderView);
    innerView->UpdateCellGeometry();
    const POINT client = innerView->PageToTopClient(
        POINT{TextCaretX(innerView->GetMeasureCanvas(), *spot.box, spot.offset) + 1, spot.box->GetTop() + 2});
    h.Click(client.x, client.y);
    ASSERT_EQ(&h.Active(), innerView);
    EXPECT_TRUE(Ask(h, InsertCmd::TableInsertRowAfter).enabled);

    Run(h, InsertCmd::TableInsertRowAfter);
    h.Tick(CPageView::RelayoutDelay);
    const std::string changed = h.Html();
    // The inner table has the new row; the outer one keeps its one row.
    EXPECT_EQ(inner->GetRowCount(), 2);
    EXPECT_EQ(outer->GetRowCount(), 1);
    EXPECT_TRUE(InOrder(changed, {"outer", "inner one", "inner two", "</tr>", "<td ></td><td ></td></tr></table>",
                                  "</td></tr></table>", "after"}));
    EXPECT_GT(LineTopOf(top, "after"), afterTop);
    EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));

    UndoAll(h);
    EXPECT_EQ(h.Html(), original);
    EXPECT_EQ(LineTopOf(top, "after"), afterTop);
    RedoAll(h);
    EXPECT_EQ(h.Html(), changed);
}

TEST_F(TableElementsCellCommands, DeletingTheOnlyRowOrColumnFromInsideTheTableTakesTheTableOut)
{
    struct WholeCase
    {
        const char* page;
        int id;
    };
    const WholeCase cases[] = {
        {"<p>before</p><table border=1><tr><td>alpha beta<td>gamma</tr></table><p>after</p>",
         InsertCmd::TableDeleteRow},
        {"<p>before</p><table border=1><tr><td>alpha beta</tr><tr><td>gamma</tr></table><p>after</p>",
         InsertCmd::TableDeleteColumn},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.page);
        Reset();
        ScriptedRequests requests; // Delete Row and Delete Column ask as in the editor
        requests.Answer<CDeleteTablePartRequest>(DeleteTablePart::Delete);
        ViewDialogHooks().requests = &requests;
        CViewHarness h(c.page, 500, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        const int afterTop = LineTopOf(top, "after");
        ClickInCell(h, 0, 0, "alpha beta", 3);
        Run(h, c.id);
        h.Tick(CPageView::RelayoutDelay);
        const std::string changed = h.Html();
        EXPECT_EQ(changed.find("<table"), std::string::npos) << changed;
        EXPECT_TRUE(InOrder(changed, {"before", "after"}));
        // The caret is back in the page, which has no cell left to show.
        EXPECT_EQ(&h.Active(), &top);
        EXPECT_LT(LineTopOf(top, "after"), afterTop);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));
        h.Type("x");
        EXPECT_EQ(h.Html().find("<table"), std::string::npos);
        UndoAll(h);
        EXPECT_EQ(h.Html(), original);
        EXPECT_EQ(LineTopOf(top, "after"), afterTop);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));
    }
}

// Bold typed after the command: with no selection the cell's next characters take the format.
TEST_F(TableElementsCellCommands, BoldWithoutASelectionFormatsWhatIsTypedInTheCell)
{
    CViewHarness h(kPage, 500, 400);
    const std::string original = h.Html();
    ClickInCell(h, 0, 1, "gamma", 4);
    h.Key(PageKey::End);
    Run(h, ViewCmd::Bold);
    h.Type("X");
    const PageParts now = SplitAtTable(h.Html()), was = SplitAtTable(original);
    EXPECT_TRUE(Holds(now.table, "gamma<b>X</b>"));
    EXPECT_EQ(now.before, was.before);
    EXPECT_EQ(now.after, was.after);
    UndoAll(h);
    EXPECT_EQ(h.Html(), original);
}

// A right press in a cell, and the commands of the menus it shows.
constexpr const char* kMenuPage = "<p>before</p>"
                                  "<table border=1><tr><td>alpha beta<td>one<br>two<br>three</tr>"
                                  "<tr><td>see <a href=\"x.htm\">link</a> end"
                                  "<td>pic <img src=\"a.gif\" width=40 height=30></tr></table>"
                                  "<p>after</p>";

// Where a press in a cell lands: on text, on the first box of an element of a type, or in the
// cell's empty bottom (below its content, which its taller neighbour leaves free).
struct CellPlace
{
    int row, column;
    const char* text;   // the word's second byte, when given
    std::uint32_t type; // else an element's box, 0 for the empty bottom
};

// The client point of the top-level view over the place.
POINT PointInCell(CPageView& top, const CellPlace& place)
{
    CTable1* table = FirstTable(top.GetPage());
    CTableCell* cell = table ? table->GetCell(place.row, place.column) : nullptr;
    CPageView* view = cell ? CTableLayout::GetCellView(*cell, top) : nullptr;
    if (!view) {
        ADD_FAILURE() << "no view for cell " << place.row << "," << place.column;
        return POINT{-1, -1};
    }
    if (place.text) return FindCellSpot(top, *cell, place.text, 1).client;
    view->UpdateCellGeometry();
    const POINT client = place.type ? PointOnBox(*view, place.type) : POINT{4, view->GetClientSize().cy - 3};
    return view->PageToTopClient(view->ClientToPage(client));
}

std::string Ids(std::initializer_list<int> list)
{
    std::string out;
    for (int id : list)
        out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

TEST_F(TableElementsCellCommands, ARightPressInACellShowsTheMenuOfWhatIsUnderThePointerInTheCell)
{
    using namespace InsertCmd;
    namespace ET = ElementType;
    struct Case
    {
        const char* name;
        CellPlace place;
        std::string ids;
        std::uint32_t target; // the context target's type; 0: none
        bool leftButton;
    };
    const std::vector<Case> cases = {
        {"word", {0, 0, "beta", 0}, Ids({CellTableProperties, 0, FontProperties, 0, NamedAnchor}), ET::TString, false},
        {"empty bottom", {0, 0, nullptr, 0}, Ids({CellTableProperties, InsertCellAnchor}), 0, true},
        {"linked text",
         {1, 0, "link", 0},
         Ids({AnchorHyperlinkProperties, FontProperties, InsertAnchor, ClearHyperlink}),
         ET::Anchor,
         false},
        {"image", {1, 1, nullptr, ET::Image}, Ids({ImageProperties, InsertAnchor}), ET::Image, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CViewHarness h(kMenuPage, 500, 400);
        CPageView& top = h.View();
        CTableCell* cell = FirstTable(top.GetPage())->GetCell(c.place.row, c.place.column);
        const POINT at = PointInCell(top, c.place);
        const CContextMenu menu = OnContextPress(top, at.x, at.y);
        EXPECT_EQ(MenuIds(menu.items), c.ids);
        EXPECT_EQ(menu.leftButton, c.leftButton);
        EXPECT_FALSE(menu.tableMenu);
        EXPECT_FALSE(CViewContext::Get().m_bMenuOpen);
        // The cell's view has the caret, so the menu's commands reach the cell's page.
        CPageView* cellView = CTableLayout::GetCellView(*cell, top);
        EXPECT_EQ(top.GetActiveView(), cellView);
        CHtmlNode* target = CViewContext::Get().GetTarget();
        if (c.target) {
            ASSERT_TRUE(target && target->IsType(c.target)) << (target ? target->GetClassName() : "no target");
            EXPECT_EQ(target->GetPage(), cell->GetPage());
        } else {
            EXPECT_EQ(target, nullptr);
        }
        if (c.ids.rfind(std::to_string(CellTableProperties), 0) == 0) {
            ASSERT_NE(CTable1::s_pCurrentTable, nullptr);
            EXPECT_EQ(CTable1::s_pCurrentTable->GetCurrentCell(), cell);
        }
    }
}

TEST_F(TableElementsCellCommands, APressOnTheTableFrameStillGivesTheTableMenu)
{
    CViewHarness h(kMenuPage, 500, 400);
    CPageView& top = h.View();
    const POINT at = PointOnBox(top, ElementType::Table1, 0, 0);
    const CContextMenu menu = OnContextPress(top, at.x, at.y);
    EXPECT_TRUE(menu.tableMenu);
    ASSERT_FALSE(menu.items.empty());
    EXPECT_EQ(menu.items.front().id, InsertCmd::CellTableProperties);
    EXPECT_EQ(top.GetActiveView(), &top);
    EndTableMenu(top);
}

TEST_F(TableElementsCellCommands, CommandsOfACellsMenuChangeTheCellsElementAndUndoGivesTheBytesBack)
{
    using namespace InsertCmd;
    struct Case
    {
        const char* name;
        CellPlace place;
        int id;
        std::function<void()> prepare; // fills the dialog hooks
        std::vector<std::string> inTable;
        const char* gone;
        int moves; // how the line of "after" moves once the cell was checked again
    };
    const auto answerName = [] {
        ViewDialogHooks().anchor = [](CString& name) {
            name = "spot";
            return true;
        };
    };
    const std::vector<Case> cases = {
        {"image properties",
         {1, 1, nullptr, ElementType::Image},
         ImageProperties,
         [] {
             ViewDialogHooks().image = [](CImageValues& values) {
                 values.m_attributes.m_nWidth = 120;
                 values.m_attributes.m_nHeight = 140;
                 return true;
             };
         },
         {"pic", "<img", "120", "140", "</table>"},
         nullptr,
         1},
        {"hyperlink properties",
         {1, 0, "link", 0},
         AnchorHyperlinkProperties,
         [] {
             ViewDialogHooks().hyperlink = [](CHyperlinkValues& values) {
                 values.m_link.m_strHref = "y.htm";
                 return true;
             };
         },
         {"see ", "y.htm", "link</a>", "pic"},
         "x.htm",
         0},
        {"clear hyperlink", {1, 0, "link", 0}, ClearHyperlink, {}, {"see link end", "pic"}, "x.htm", 0},
        // A named picture stands taller by its name marker, so the table grows.
        {"anchor on the image",
         {1, 1, nullptr, ElementType::Image},
         InsertAnchor,
         answerName,
         {"pic", "spot"},
         nullptr,
         1},
        {"anchor on the cell", {0, 0, nullptr, 0}, InsertCellAnchor, answerName, {"spot", "alpha beta"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CViewHarness h(kMenuPage, 500, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        const int afterTop = LineTopOf(top, "after");
        const POINT at = PointInCell(top, c.place);
        const CContextMenu menu = OnContextPress(top, at.x, at.y);
        ASSERT_NE(MenuIds(menu.items).find(std::to_string(c.id)), std::string::npos) << MenuIds(menu.items);
        if (c.prepare) c.prepare();

        // As the window sends the chosen item: to the page view, whichever view has the caret.
        CPageView* cellView = top.GetActiveView();
        ASSERT_NE(cellView, &top);
        const CElementPos caret = h.CaretPos();
        Run(h, c.id);
        const std::string changed = h.Html();
        const PageParts was = SplitAtTable(original), now = SplitAtTable(changed);
        EXPECT_NE(changed, original);
        // The edit was the cell's: its caret stays in the cell, on the element it was on.
        EXPECT_EQ(top.GetActiveView(), cellView);
        if (caret.m_pElement && caret.m_pElement->IsType(ElementType::TString)) {
            EXPECT_EQ(h.CaretPos(), caret);
        }
        EXPECT_EQ(now.before, was.before);
        EXPECT_EQ(now.after, was.after);
        EXPECT_TRUE(InOrder(now.table, c.inTable));
        if (c.gone) {
            EXPECT_EQ(now.table.find(c.gone), std::string::npos) << now.table;
        }
        EXPECT_EQ(UndoCount(top), 1);

        LaidOutAgainThenUndoneAndRedone(h, original, changed, afterTop, c.moves);
        ViewDialogHooks() = CViewDialogHooks();
    }
}

TEST_F(TableElementsCellCommands, ANamedCellsMenuOffersRenameAndDelete)
{
    using namespace InsertCmd;
    ViewDialogHooks().anchor = [](CString& name) {
        name = "spot";
        return true;
    };
    CViewHarness h(kMenuPage, 500, 400);
    CPageView& top = h.View();
    const CellPlace bottom{0, 0, nullptr, 0};
    POINT at = PointInCell(top, bottom);
    ASSERT_EQ(MenuIds(OnContextPress(top, at.x, at.y).items), Ids({CellTableProperties, InsertCellAnchor}));
    Run(h, InsertCellAnchor);
    h.Tick(CPageView::RelayoutDelay);
    at = PointInCell(top, bottom);
    EXPECT_EQ(MenuIds(OnContextPress(top, at.x, at.y).items),
              Ids({CellTableProperties, RenameCellAnchor, DeleteCellAnchor}));
    Run(h, DeleteCellAnchor);
    EXPECT_EQ(SplitAtTable(h.Html()).table.find("spot"), std::string::npos);
}

TEST_F(TableElementsCellCommands, ADoubleClickInACellRunsThePropertyCommandOfWhatIsThere)
{
    using namespace InsertCmd;
    struct Case
    {
        const char* name;
        CellPlace place;
        int command;
        const char* opened; // the dialog hook that ran, "" for none
        std::string menu;   // the menu the double click gives, "" for none
    };
    const Case cases[] = {
        {"image", {1, 1, nullptr, ElementType::Image}, ImageProperties, "image", ""},
        {"empty bottom", {0, 0, nullptr, 0}, CellTableProperties, "table", ""},
        {"word", {0, 0, "beta", 0}, 0, "", ""},
        // The cell's end marker: the cell's menu, as a right press there gives it.
        {"end marker", {0, 0, nullptr, ElementType::EOD}, 0, "", Ids({CellTableProperties, InsertCellAnchor})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CViewHarness h(kMenuPage, 500, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        std::string opened;
        ViewDialogHooks().image = [&](CImageValues& values) {
            EXPECT_EQ(values.m_attributes.m_nWidth, 40);
            opened += "image";
            return false;
        };
        ViewDialogHooks().tableProperties = [&](CPageView& view, CTable1& table) {
            EXPECT_EQ(&view, &top);
            EXPECT_EQ(&table, FirstTable(top.GetPage()));
            opened += "table";
        };
        const POINT at = PointInCell(top, c.place);
        CContextMenu menu;
        EXPECT_EQ(OnContextDoubleClick(top, at.x, at.y, 3, &menu), c.command);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(MenuIds(menu.items), c.menu);
        if (!c.menu.empty()) {
            // Its commands find the cell as its table's current cell.
            EXPECT_TRUE(menu.leftButton);
            ASSERT_NE(CTable1::s_pCurrentTable, nullptr);
            EXPECT_EQ(CTable1::s_pCurrentTable->GetCurrentCell(), FirstTable(top.GetPage())->GetCell(0, 0));
        }
        EXPECT_NE(top.GetActiveView(), &top);
        EXPECT_EQ(h.Html(), original);
        EXPECT_EQ(UndoCount(top), 0);
        // A double click on a word in the cell selects the word there.
        if (c.place.text) {
            EXPECT_EQ(h.SelectedText(), c.place.text);
        }
    }
}

} // namespace
