#include <gtest/gtest.h>

#include <string>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "view/TableLayout.h"
#include "tests/dialogs/WxTestApp.h"
#include "platform/core/File.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/table_elements/TableTestUtil.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "view/ui/FormsView.h"

namespace {

std::string LongPage()
{
    std::string html = "<body bgcolor=white><h1>The page view</h1>";
    for (int i = 0; i < 60; ++i)
        html += "<p>Paragraph " + std::to_string(i) +
                " has enough words in it to fill most of a line of the window and wrap when it narrows.</p>";
    return html + "</body>";
}

// The window's pixel as the screen shows it.
COLORREF ScreenPixel(wxWindow* window, int x, int y)
{
    wxClientDC dc(window);
    wxColour colour;
    dc.GetPixel(x, y, &colour);
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

void Settle(wxWindow* window)
{
    window->Update();
    for (int i = 0; i < 10; ++i) {
        Pump();
        wxMilliSleep(5);
    }
}

class PageViewWindow : public TwTest
{
};

// Reads pixels back from the screen: runs alone on the shared display.
class PageViewWindowScreen : public PageViewWindow
{
};

TEST_F(PageViewWindowScreen, APageOpensScrollsAndResizes)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Page view", wxDefaultPosition, wxSize(640, 480));
    auto* window = new CPageWindow(frame, view);
    view.LoadBuffer(LongPage());
    window->Sync();
    frame->Show();
    Settle(frame);

    const wxSize client = window->GetClientSize();
    EXPECT_EQ(view.GetClientSize().cx, client.x);
    EXPECT_EQ(view.GetClientSize().cy, client.y);
    EXPECT_EQ(window->GetScrollRange(wxVERTICAL), view.GetScrollSize().cy);
    EXPECT_GT(window->GetScrollRange(wxVERTICAL), client.y);

    // The scroll bar scrolls the page, and the screen shows the backing store.
    wxScrollWinEvent down(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
    down.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(down);
    Settle(frame);
    EXPECT_EQ(view.GetScrollPos().y, client.y - view.GetLineStep());
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), view.GetScrollPos().y);
    const TextSpot spot = FindSpot(view, "Paragraph 20", 2);
    ASSERT_NE(spot.run, nullptr);
    int same = 0, checked = 0;
    for (int y = spot.client.y - 4; y < spot.client.y + 8; ++y)
        for (int x = spot.client.x - 4; x < spot.client.x + 40; x += 3, ++checked)
            same += ScreenPixel(window, x, y) == view.GetBackingStore().GetPixel(x, y);
    EXPECT_EQ(same, checked);

    // A narrower window lays the page out again.
    const int layouts = view.GetLayoutCount(), lines = view.GetLines().GetLineCount();
    frame->SetSize(wxSize(420, 480));
    Settle(frame);
    EXPECT_EQ(view.GetClientSize().cx, window->GetClientSize().x);
    EXPECT_GT(view.GetLayoutCount(), layouts);
    EXPECT_GT(view.GetLines().GetLineCount(), lines);

    // A selection made with the mouse and the caret, on screen.
    const TextSpot word = FindSpot(view, "enough", 2);
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(wxPoint(word.client.x, word.client.y));
    window->GetEventHandler()->ProcessEvent(dclick);
    Settle(frame);
    ASSERT_TRUE(view.GetSelection().IsNonEmpty());
    // The highlight shows on the screen: the word's background is no longer the page's white.
    const POINT start = view.PageToClient(view.GetSelection().GetStart().m_pt);
    EXPECT_NE(ScreenPixel(window, start.x + 1, start.y + 1), RGB(255, 255, 255));
    // Extended with a shift-click onto the next line; the caret stands at its end.
    const TextSpot wrap = FindSpot(view, "wrap", 2);
    wxMouseEvent press(wxEVT_LEFT_DOWN), release(wxEVT_LEFT_UP);
    press.SetPosition(wxPoint(wrap.client.x, wrap.client.y));
    press.SetShiftDown(true);
    release.SetPosition(press.GetPosition());
    window->GetEventHandler()->ProcessEvent(press);
    window->GetEventHandler()->ProcessEvent(release);
    if (!view.HasFocus()) view.SetFocus(true); // a display without a window manager may keep the focus
    window->Sync();
    Settle(frame);
    EXPECT_EQ(view.GetCaretElementPos(), CElementPos(wrap.run, wrap.offset));
    SaveScreenshot(frame, "page_view_selection.png");
    frame->Destroy();
    Pump();
}

TEST_F(PageViewWindowScreen, TypingIntoATableCellShowsAndIsSaved)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Table cells", wxDefaultPosition, wxSize(640, 360));
    auto* window = new CPageWindow(frame, view);
    view.LoadBuffer("<body bgcolor=white><p>A price list</p><table border=1 width=80%>"
                    "<tr><th>Item<th>Price</tr><tr><td>Tea<td>2.50</tr><tr><td>Cake<td>3.10</tr></table>"
                    "<p>Prices include tax.</p></body>");
    window->Sync();
    frame->Show();
    window->SetFocus();
    Settle(frame);
    if (!view.HasFocus()) view.SetFocus(true); // a display without a window manager may keep the focus

    // A click behind "Tea" puts the caret into that cell.
    CTable1* table = nullptr;
    for (CHtmlNode* node = view.GetPage().GetFirstChild(); node && !table; node = node->GetNextSibling())
        if (node->IsType(ElementType::Table1)) table = static_cast<CTable1*>(node);
    ASSERT_NE(table, nullptr);
    CPageView* cell = CTableLayout::GetCellView(*table->GetCell(1, 0), view);
    ASSERT_NE(cell, nullptr);
    cell->UpdateCellGeometry();
    const TextSpot tea = FindSpot(*cell, "Tea", 2);
    ASSERT_NE(tea.run, nullptr);
    const POINT click = cell->PageToTopClient(POINT{tea.box->m_x + tea.box->m_nWidth + 3, tea.box->GetTop() + 2});
    wxMouseEvent press(wxEVT_LEFT_DOWN), release(wxEVT_LEFT_UP);
    press.SetPosition(wxPoint(click.x, click.y));
    release.SetPosition(press.GetPosition());
    window->GetEventHandler()->ProcessEvent(press);
    window->GetEventHandler()->ProcessEvent(release);
    window->Sync();
    ASSERT_EQ(view.GetActiveView(), cell);
    const RECT before = RECT{click.x + 2, click.y - 6, click.x + 60, click.y + 10};
    auto inked = [&] {
        int dark = 0;
        for (int y = before.top; y < before.bottom; ++y)
            for (int x = before.left; x < before.right; ++x)
                dark += ScreenPixel(window, x, y) != RGB(255, 255, 255);
        return dark;
    };
    // Whether the screen shows what the view drew there: on a busy machine the display may
    // take a while to get the window's drawing, and nothing is read back from it before.
    auto shown = [&] {
        for (int y = before.top; y < before.bottom; ++y)
            for (int x = before.left; x < before.right; x += 2)
                if (ScreenPixel(window, x, y) != view.GetBackingStore().GetPixel(x, y)) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil(shown, 120000));
    const int inkBefore = inked();
    for (const char c : std::string(" and scones")) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_uniChar = static_cast<wxChar>(c);
        key.m_keyCode = c;
        window->GetEventHandler()->ProcessEvent(key);
    }
    // Tab goes on to the price cell, where the typing continues.
    wxKeyEvent tab(wxEVT_CHAR);
    tab.m_uniChar = WXK_TAB;
    tab.m_keyCode = WXK_TAB;
    window->GetEventHandler()->ProcessEvent(tab);
    wxKeyEvent star(wxEVT_CHAR);
    star.m_uniChar = '*';
    star.m_keyCode = '*';
    window->GetEventHandler()->ProcessEvent(star);
    Settle(frame);
    // The typed words show on the screen, right of where the click was.
    EXPECT_TRUE(PumpUntil([&] { return inked() > inkBefore + 20 && shown(); }, 120000));
    EXPECT_GT(inked(), inkBefore + 20);
    int same = 0, checked = 0;
    for (int y = before.top; y < before.bottom; ++y)
        for (int x = before.left; x < before.right; x += 2, ++checked)
            same += ScreenPixel(window, x, y) == view.GetBackingStore().GetPixel(x, y);
    EXPECT_EQ(same, checked);
    EXPECT_EQ(tabletest::CellText(*table->GetCell(1, 0)), "Tea and scones");
    // After the deferred re-check the table fits the longer text.
    wxMilliSleep(CPageView::RelayoutDelay + 50);
    window->Sync();
    Settle(frame);
    SaveScreenshot(frame, "page_view_table_typing.png");

    // The saved page holds what was typed.
    const CString path = TempDir() + "prices.htm";
    ASSERT_TRUE(view.GetPage().SaveFile(path));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_NE(saved.find("Tea and scones</td>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("*2.50</td>"), std::string::npos) << saved;
    frame->Destroy();
    Pump();
    CUndoHistory::Get().Clear();
}

TEST_F(PageViewWindow, TheDocumentOpensAPageFile)
{
    ASSERT_TRUE(WxStarted());
    const std::string path(static_cast<const char*>(WriteTempFile("page.htm", "<p>opened from a file</p>")));
    wxDocManager manager;
    new wxDocTemplate(&manager, "Page", "*.htm", "", "htm", "CFormsDoc", "CFormsView", CLASSINFO(CFormsDoc),
                      CLASSINFO(CFormsView));
    wxDocument* doc = manager.CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
    ASSERT_NE(doc, nullptr);
    CFormsView* view = CFormsView::FromDocument(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWindow(), nullptr);
    Settle(view->GetFrame());
    EXPECT_NE(FindSpot(view->GetPageView(), "opened").run, nullptr);
    EXPECT_EQ(static_cast<CFormsDoc*>(doc)->GetPage(), &view->GetPageView().GetPage());

    // A file that cannot be read is reported and leaves the page as it was.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    const std::string missing = std::string(static_cast<const char*>(TempDir())) + "missing.htm";
    EXPECT_FALSE(doc->OnOpenDocument(wxString::FromUTF8(missing)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(FindSpot(view->GetPageView(), "opened").run, nullptr);
    manager.CloseDocuments(true);
    Pump();
}

} // namespace
