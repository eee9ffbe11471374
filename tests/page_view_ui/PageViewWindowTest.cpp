#include <gtest/gtest.h>

#include <string>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "elements/Page.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/page_view/PageViewTestUtil.h"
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
class PageViewWindowScreen : public PageViewWindow {};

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
