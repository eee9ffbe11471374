/*
 * Checks the menus that a right press or a double click brings up in a page window, the commands
 * they send, and the printed sheets with their preview. The menu tests put a page window over a
 * view in a real frame, attach a context handler and replace its m_track, so that Describe records
 * the menu and an id is chosen without a popup. That id is returned by the handler and also
 * reaches the window as a menu event, where a bound lambda or an attached command handler receives
 * it. The dialog hooks, view context, current table and undo history are global, so the fixture
 * clears them before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/utils.h>

#include "elements/MemoryFormatter.h"
#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "view/TableLayout.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"
#include "view/commands_ui/PageCommandHandler.h"
#include "view/insert/ElementCommands.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"
#include "view/insert_ui/PageContextHandler.h"
#include "view/insert_ui/PagePrintout.h"
#include "view/ui/FormsView.h"

namespace {

using namespace InsertCmd;

// The editor's command ids lie above the limit wx checks menu item ids against in an assertion
// only (the program passes over that check the same way); every other assertion still fails.
wxAssertHandler_t g_failOnAssert = nullptr;
// wx passes the failed condition as text, so the id check is recognised by its wording, in either
// of two spellings. Other assertions go on to the handler that was installed before this one.
void IgnoreIdLimit(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    if (cond.Contains("itemid < 0x7fff") || cond.Contains("id < 32767")) return;
    if (g_failOnAssert) g_failOnAssert(file, line, func, cond, msg);
}

class ViewCommandsInsertWindow : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // Not repeated once a previous handler is saved: a second call would return IgnoreIdLimit
        // itself, and the next assertion passed on would then call it without end.
        if (WxStarted() && !g_failOnAssert) g_failOnAssert = wxSetAssertHandler(IgnoreIdLimit);
        ViewDialogHooks() = CViewDialogHooks();
        CViewContext::Get().Clear();
        CTable1::ClearCurrentTable();
        CUndoHistory::Get().Clear();
    }
    void TearDown() override
    {
        ViewDialogHooks() = CViewDialogHooks();
        CViewContext::Get().Clear();
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
};

// A shown frame with a page window over the view, which shows the page.
CPageWindow* ShowPage(CPageView& view, const char* html, wxFrame*& frame)
{
    // The page window is a child of this frame and is deleted with it, so a test has to destroy
    // only the frame.
    frame = new wxFrame(nullptr, wxID_ANY, "Page", wxDefaultPosition, wxSize(500, 300));
    auto* window = new CPageWindow(frame, view);
    view.LoadBuffer(html);
    window->Sync();
    frame->Show();
    // Lets pending events such as the frame's show and size run before the caller looks up client
    // points.
    Pump();
    return window;
}

// The menu's items as "id text" lines, a popup's items indented below its text.
void Describe(const wxMenu& menu, std::vector<std::string>& out, const std::string& indent = "")
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            out.push_back(indent + "-");
        else if (item->IsSubMenu()) {
            // A popup is listed by its label alone, without an id, and its own items follow two
            // blanks further in. GetItemLabel keeps the mnemonic ampersand, so the expected texts
            // contain it too.
            out.push_back(indent + item->GetItemLabel().ToStdString());
            Describe(*item->GetSubMenu(), out, indent + "  ");
        } else
            out.push_back(indent + std::to_string(item->GetId()) + " " + item->GetItemLabel().ToStdString());
    }
}

TEST_F(ViewCommandsInsertWindow, TheTableMenuKeepsItsPopupsAndSeparators)
{
    ASSERT_TRUE(WxStarted());
    CContextMenu model;
    // The default entry has to come out as a separator and the entry with a submenu as a popup,
    // whose own id of 0 does not appear in the description.
    model.items = {CMenuEntry{CellTableProperties, "&Properties...", {}}, CMenuEntry{},
                   CMenuEntry{0, "&Insert Row", {CMenuEntry{CellInsertRowBefore, "&Before", {}}}}};
    const std::unique_ptr<wxMenu> menu = BuildContextMenu(model);
    std::vector<std::string> lines;
    Describe(*menu, lines);
    EXPECT_EQ(lines,
              (std::vector<std::string>{std::to_string(CellTableProperties) + " &Properties...", "-", "&Insert Row",
                                        "  " + std::to_string(CellInsertRowBefore) + " &Before"}));
}

TEST_F(ViewCommandsInsertWindow, ARightPressShowsTheMenuAndSendsTheChosenCommandToTheWindow)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    wxFrame* frame = nullptr;
    CPageWindow* window = ShowPage(view, "<p>see <a href=\"x.htm\">linked</a> end</p>", frame);
    int received = 0;
    // This receives the command as the window gets it, so the test can tell a sent command from
    // one that ShowMenuAt merely returns.
    window->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { received = event.GetId(); });
    CPageContextHandler* handler = CPageContextHandler::Attach(*window);
    std::vector<std::string> shown;
    // Stands in for the popup loop: it is handed the finished menu and returns the id a user would
    // have picked.
    handler->m_track = [&](wxMenu& menu, const wxPoint&) {
        Describe(menu, shown);
        return ClearHyperlink;
    };
    // Offset 2 in "linked" is inside the link text, which is why the link's own items are expected
    // in the menu.
    const POINT at = FindSpot(view, "linked", 2).client;
    EXPECT_EQ(handler->ShowMenuAt(at.x, at.y), ClearHyperlink);
    EXPECT_EQ(received, ClearHyperlink);
    EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(AnchorHyperlinkProperties) + " &Hyperlink Properties...",
                                               std::to_string(FontProperties) + " &Font Properties...",
                                               std::to_string(InsertAnchor) + " Insert Anchor...",
                                               std::to_string(ClearHyperlink) + " &Clear Hyperlink"}));
    // Outside the page view's mode nothing is shown.
    shown.clear();
    // The second handler's mode function answers 1, while the first was attached without one. It
    // shares the recording m_track, so a menu shown by mistake would land in `shown`; a result of
    // 0 means no command was chosen.
    CPageContextHandler* other = CPageContextHandler::Attach(*window, [] { return 1; });
    other->m_track = handler->m_track;
    EXPECT_EQ(other->ShowMenuAt(at.x, at.y), 0);
    EXPECT_TRUE(shown.empty());
    // Destroying a frame only queues its deletion. Pump lets it happen while the view that its
    // page window refers to still exists.
    frame->Destroy();
    Pump();
}

TEST_F(ViewCommandsInsertWindow, ADoubleClickOnAnImageOpensItsProperties)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    wxFrame* frame = nullptr;
    CPageWindow* window = ShowPage(view, "<p>a <img src=\"p.gif\" width=40 height=30> b</p>", frame);
    int opened = 0;
    ViewDialogHooks().image = [&](CImageValues& values) {
        EXPECT_EQ(values.m_attributes.m_strSrc, CString("p.gif"));
        // The comma operator counts the call and then returns false, which answers the dialog with
        // Cancel.
        return ++opened, false;
    };
    CPageContextHandler* handler = CPageContextHandler::Attach(*window);
    // If the layout held no image box, no double click would be sent and `opened` would stay 0, so
    // the count below catches that too.
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::Image)) {
                // Box rectangles are in page coordinates, while the handler takes client ones.
                const RECT r = box->GetRect();
                const POINT c = view.PageToClient(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                handler->DoubleClickAt(c.x, c.y);
            }
    EXPECT_EQ(opened, 1);
    frame->Destroy();
    Pump();
}

// The client point of the page view over the middle of the first box of an element of `type`
// in the first cell's page; `cell` receives that cell's view. {-1, -1} when none shows.
POINT PointOnCellBox(CPageView& view, CTable1& table, std::uint32_t type, CPageView*& cell)
{
    // A cell's content is laid out in a view of its own. Without such a view there is nothing to
    // point at, and the caller's `cell` is null as well.
    cell = CTableLayout::GetCellView(*table.GetCell(0, 0), view);
    if (!cell) return POINT{-1, -1};
    // Brings the cell view's geometry up to date first, because the point below is translated
    // through it.
    cell->UpdateCellGeometry();
    for (const auto& line : cell->GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(type)) {
                const RECT r = box->GetRect();
                // The result is relative to the outermost view's client area, not the cell's,
                // because the handler is attached to the outer window.
                return cell->PageToTopClient(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            }
    return POINT{-1, -1};
}

// The page window's double click on a table cell's end marker (its page's last box, on the line
// below the cell's text that its taller neighbour leaves free): the cell's menu shows, and the
// item chosen goes to the window as a command on the cell's table.
class TableElementsCellMenuWindow : public ViewCommandsInsertWindow
{
};

TEST_F(TableElementsCellMenuWindow, ADoubleClickOnACellsEndMarkerShowsTheCellsMenu)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    wxFrame* frame = nullptr;
    CPageWindow* window =
        ShowPage(view, "<table border=1><tr><td>short<td>one<br>two<br>three</td></tr></table><p>end</p>", frame);
    auto* table = static_cast<CTable1*>(view.GetPage().GetChildren().front());
    // Confirms the cast above before the pointer is used as a table.
    ASSERT_TRUE(table->IsType(ElementType::Table1));
    CPageView* cell = nullptr;
    const POINT at = PointOnCellBox(view, *table, ElementType::EOD, cell);
    ASSERT_NE(at.x, -1);

    int received = 0;
    window->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { received = event.GetId(); });
    CPageContextHandler* handler = CPageContextHandler::Attach(*window);
    std::vector<std::string> shown;
    handler->m_track = [&](wxMenu& menu, const wxPoint&) {
        Describe(menu, shown);
        return static_cast<int>(CellTableProperties);
    };
    EXPECT_EQ(handler->DoubleClickAt(at.x, at.y), CellTableProperties);
    EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(CellTableProperties) + " Table Properties",
                                               std::to_string(InsertCellAnchor) + " Insert Anchor..."}));
    // The chosen item goes to the window as its command, with the cell its table's current one.
    EXPECT_EQ(received, CellTableProperties);
    EXPECT_EQ(table->GetCurrentCell(), table->GetCell(0, 0));
    EXPECT_EQ(view.GetActiveView(), cell);
    // A double click on the cell's text only selects the word: no menu.
    shown.clear();
    const TextSpot word = FindSpot(*cell, "short", 1);
    ASSERT_TRUE(word.run);
    // FindSpot was given the cell's view, so its point is in the cell's client coordinates. It
    // goes to the cell's page and from there to the client area of the outer window.
    const POINT w = cell->PageToTopClient(cell->ClientToPage(word.client));
    EXPECT_EQ(handler->DoubleClickAt(w.x, w.y), 0);
    EXPECT_TRUE(shown.empty());
    frame->Destroy();
    Pump();
}

// Writes the page's body, table cells included, so that two calls can be compared to see whether a
// command or its undo changed anything.
std::string PageHtml(CPageView& view)
{
    CMemoryHtmlFormatter out(false);
    view.GetPage().WriteBody(out);
    return out.Take();
}

TEST_F(ViewCommandsInsertWindow, AnImageCommandChosenFromACellsMenuChangesTheImageInTheCell)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    wxFrame* frame = nullptr;
    CPageWindow* window = ShowPage(
        view, "<table border=1><tr><td>pic <img src=\"p.gif\" width=40 height=30></td></tr></table><p>end</p>", frame);
    // The element group supplies the image command and the edit group supplies Undo. The handler
    // attached below turns the window's menu events into these commands, so both have to be in the
    // dispatcher.
    CPageCommandDispatcher dispatcher;
    dispatcher.AddGroup(GetEditCommands());
    dispatcher.AddGroup(GetElementCommands());
    CPageCommandHandler::Attach(*window, dispatcher);
    CPageContextHandler* handler = CPageContextHandler::Attach(*window);
    // Accepts the dialog with the width changed from 40 to 90.
    ViewDialogHooks().image = [](CImageValues& values) {
        values.m_attributes.m_nWidth = 90;
        return true;
    };
    std::vector<std::string> shown;
    handler->m_track = [&](wxMenu& menu, const wxPoint&) {
        Describe(menu, shown);
        return ImageProperties;
    };
    const std::string before = PageHtml(view);
    // The client point of the window over the image in the cell.
    auto* table = static_cast<CTable1*>(view.GetPage().GetChildren().front());
    ASSERT_TRUE(table->IsType(ElementType::Table1));
    CPageView* cell = nullptr;
    const POINT at = PointOnCellBox(view, *table, ElementType::Image, cell);
    ASSERT_NE(at.x, -1);

    EXPECT_EQ(handler->ShowMenuAt(at.x, at.y), ImageProperties);
    ASSERT_FALSE(shown.empty());
    // rfind from position 0 tests for a prefix: the menu has to begin with the image item,
    // whatever its label. The blank after the id keeps a longer number with the same leading
    // digits from matching.
    EXPECT_EQ(shown.front().rfind(std::to_string(ImageProperties) + " ", 0), 0u) << shown.front();
    const std::string changed = PageHtml(view);
    // The source page contains no "90", so finding it shows the new width; the next check shows
    // that the image still stands inside the cell.
    EXPECT_NE(changed.find("90"), std::string::npos) << changed;
    EXPECT_LT(changed.find("<td"), changed.find("p.gif"));
    EXPECT_EQ(view.GetActiveView(), cell);
    ASSERT_TRUE(view.GetUndoHistory().CanUndo());
    // Undo is sent as a menu event, so it takes the same way through the window as a command the
    // user chooses. The cell's view is the active one at this point, but the step is in the outer
    // view's history.
    wxCommandEvent undo(wxEVT_MENU, ViewCmd::Undo);
    window->GetEventHandler()->ProcessEvent(undo);
    EXPECT_EQ(PageHtml(view), before);
    frame->Destroy();
    Pump();
}

// The title gives the printout's header its text, and 70 paragraphs are enough to need at least
// two sheets.
std::string LongPage()
{
    std::string html = "<html><head><title>Price List</title></head><body>";
    for (int i = 1; i <= 70; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " holds enough words to fill a printed line.</p>";
    return html + "</body></html>";
}

// Whether some pixel of the band (rows from y0 to y1) is dark.
bool HasInk(const wxImage& image, int y0, int y1)
{
    // y1 itself is not looked at. A pixel counts as dark only if all three channels are below 128,
    // so mid grey 127 counts while pure red does not.
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128) return true;
    return false;
}

TEST_F(ViewCommandsInsertWindow, APrintoutDrawsEachSheetWithHeaderAndFooterAndGivesTheCaretBack)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    view.Resize(600, 400);
    ASSERT_TRUE(view.LoadBuffer(LongPage()));
    view.SetFocus(true);
    const TextSpot spot = FindSpot(view, "Paragraph 2 ", 4);
    view.OnLButtonDown(spot.client.x, spot.client.y, false);
    view.OnLButtonUp(spot.client.x, spot.client.y);
    // Printing lays the view out for paper, so the caret's position is kept here to compare once
    // the printout has ended.
    const CElementPos caret = view.GetCaretElementPos();
    ASSERT_TRUE(caret.IsSet());

    // A sheet of 150 pixels per inch (A4 less margins).
    const int w = 1150, h = 1650;
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    CPagePrintout printout(view, "/webs/shop/list.htm");
    printout.SetDC(&dc);
    printout.SetPageSizePixels(w, h);
    printout.SetPPIPrinter(150, 150);
    printout.SetPPIScreen(96, 96);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    // The DC, page size and resolutions are what wx sets on a printout before it starts. They have
    // to be in place first, because the sheet size and the page count are worked out from them.
    printout.OnPreparePrinting();
    // The sheet is measured in screen pixels: 1150 * 96 / 150 = 736 wide and 1650 * 96 / 150 =
    // 1056 high.
    EXPECT_EQ(printout.GetSheetSize(), wxSize(w * 96 / 150, h * 96 / 150));
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    ASSERT_GE(maxPage, 2);
    EXPECT_TRUE(printout.HasPage(maxPage));
    EXPECT_FALSE(printout.HasPage(maxPage + 1));
    // A new bitmap's contents are undefined, and leftover dark pixels would pass for ink.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    EXPECT_TRUE(printout.OnPrintPage(1));
    // The bitmap has to leave the DC before it is read as an image.
    dc.SelectObject(wxNullBitmap);
    const wxImage sheet = bitmap.ConvertToImage();
    // The title near the top, "Page N" near the bottom, text between.
    EXPECT_TRUE(HasInk(sheet, 0, h / 20));
    EXPECT_TRUE(HasInk(sheet, h - h / 20, h));
    EXPECT_TRUE(HasInk(sheet, h / 10, h / 2));
    printout.OnEndPrinting();
    EXPECT_EQ(view.GetCaretElementPos(), caret);
}

TEST_F(ViewCommandsInsertWindow, ThePreviewFrameShowsTheSheets)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    view.Resize(600, 400);
    ASSERT_TRUE(view.LoadBuffer(LongPage()));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Editor", wxDefaultPosition, wxSize(300, 200));
    frame->Show();
    PreviewPageView(frame, view, "/webs/shop/list.htm");
    Pump();
    wxPreviewFrame* preview = nullptr;
    // PreviewPageView's result is not used to reach the preview, so it is found by its class among
    // the open top-level windows.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(top)) preview = p;
    ASSERT_NE(preview, nullptr);
    preview->SetSize(700, 800);
    SaveScreenshot(preview, "view-insert-preview.png");
    // The preview's two printouts hold the print layout; closing the preview gives it back.
    EXPECT_FALSE(view.GetSelection().IsNonEmpty());
    // A forced close cannot be vetoed, and Pump then carries out the deferred deletion before the
    // view is checked.
    preview->Close(true);
    Pump();
    frame->Destroy();
    Pump();
    EXPECT_TRUE(view.GetCaretElementPos().IsSet());
}

} // namespace
