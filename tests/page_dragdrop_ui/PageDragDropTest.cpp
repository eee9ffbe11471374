#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "tests/table_elements/TableTestUtil.h"
#include "view/dragdrop_ui/PageDragDrop.h"
#include "view/ui/FormsView.h"

namespace {

std::string Body(CPageView& view)
{
    CMemoryHtmlFormatter out(false);
    view.GetPage().WriteBody(out);
    return out.Take();
}

struct ConversionCase
{
    const wchar_t* text;
    const char* html;  // as the page takes it from an HTML flavour
    const char* plain; // and from plain text
};

const ConversionCase kConversions[] = {
    {L"plain ascii <b>", "plain ascii <b>", "plain ascii <b>"},
    // The page's text is UTF-8: every character comes in as it is, in either flavour.
    {L"caf\u00e9 \u20ac5",
     "caf\xC3\xA9 \xE2\x82\xAC"
     "5",
     "caf\xC3\xA9 \xE2\x82\xAC"
     "5"},
    {L"\u4e2d\u6587 and \u2603", "\xE4\xB8\xAD\xE6\x96\x87 and \xE2\x98\x83",
     "\xE4\xB8\xAD\xE6\x96\x87 and \xE2\x98\x83"},
    {L"", "", ""},
};

class PageViewDragDrop : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        CUndoHistory::Get().Clear();
    }
    void TearDown() override
    {
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
};

TEST_F(PageViewDragDrop, TextFromTheToolkitBecomesThePagesBytes)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        EXPECT_EQ(HtmlToPageBytes(wxString(c.text)), c.html);
        EXPECT_EQ(TextToPageBytes(wxString(c.text)), c.plain);
    }
}

TEST_F(PageViewDragDrop, ADragOffersHtmlAndPlainText)
{
    ASSERT_TRUE(WxStarted());
    CDropData data;
    data.m_bHasHtml = data.m_bHasText = true;
    // The page's HTML and text are UTF-8.
    data.m_html = "<b>caf\xc3\xa9</b>";
    data.m_text = "caf\xc3\xa9";
    std::unique_ptr<wxDataObjectComposite> object(MakeDragDataObject(data));
    EXPECT_EQ(object->GetPreferredFormat(), wxDataFormat(wxDF_HTML));
    auto* html = dynamic_cast<CHtmlDragData*>(object->GetObject(wxDF_HTML));
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->GetHtml(), wxString(L"<b>caf\u00e9</b>"));
    // What another program asks for: the UTF-8 bytes, written into exactly their size.
    const std::size_t size = object->GetDataSize(wxDF_HTML);
    EXPECT_EQ(size, std::string("<b>caf\xc3\xa9</b>").size());
    std::string bytes(size, '\0');
    ASSERT_TRUE(object->GetDataHere(wxDF_HTML, bytes.data()));
    EXPECT_EQ(bytes, "<b>caf\xc3\xa9</b>");
    auto* text = dynamic_cast<wxTextDataObject*>(object->GetObject(wxDF_UNICODETEXT));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), wxString(L"caf\u00e9"));
    // Back through the drop side's conversion: the page's bytes again.
    EXPECT_EQ(HtmlToPageBytes(html->GetHtml()), data.m_html);
}

TEST_F(PageViewDragDrop, HtmlFromOtherProgramsIsRead)
{
    ASSERT_TRUE(WxStarted());
    struct
    {
        std::string bytes;
        const wchar_t* html;
    } cases[] = {
        {"<i>caf\xc3\xa9</i>", L"<i>caf\u00e9</i>"},
        {std::string("<p>zero\0", 9), L"<p>zero"},
        {std::string("\xff\xfe<\0b\0>\0\xac\x20", 10), L"<b>\u20ac"},
        {"caf\xe9 not UTF-8", L"caf\u00e9 not UTF-8"},
        {"", L""},
    };
    for (const auto& c : cases) {
        CHtmlDragData data;
        data.SetData(c.bytes.size(), c.bytes.data());
        EXPECT_EQ(data.GetHtml(), wxString(c.html));
    }
}

TEST_F(PageViewDragDrop, TheTargetFollowsTheViewsRules)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Drop", wxDefaultPosition, wxSize(500, 300));
    auto* window = new CPageWindow(frame, view);
    view.LoadBuffer("<p>one two three</p>");
    int changes = 0;
    CPageDropTarget target(view, [&] { ++changes; });
    frame->Show();
    Pump();
    window->Sync();
    const TextSpot three = FindSpot(view, "three", 2);
    // The caret follows the pointer; without keys a drop moves.
    EXPECT_EQ(target.OnDragOver(three.client.x, three.client.y, wxDragCopy), wxDragMove);
    EXPECT_EQ(view.GetCaretElementPos(), CElementPos(three.run, three.offset));
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(target.OnDrop(three.client.x, three.client.y));
    // Not onto the own selection, not into a display-only view.
    ASSERT_TRUE(view.SetSelection(CElementPos(three.run, 4), CElementPos(three.run, 13)));
    EXPECT_FALSE(target.OnDrop(three.client.x, three.client.y));
    view.ClearSelection();
    view.SetNoEdit(true);
    EXPECT_EQ(target.OnEnter(three.client.x, three.client.y, wxDragMove), wxDragNone);
    EXPECT_FALSE(target.OnDrop(three.client.x, three.client.y));
    frame->Destroy();
    Pump();
}

// Presses the real pointer at `from`, moves it with the button held to `to` and lets go there,
// then handles the window's events until the page changed (or 15 seconds passed) and a little
// longer. The pointer is driven by another process on the same display: once it moves away with
// the button held the drag runs its own loop, which only real pointer events end.
bool DragWithThePointer(CPageView& view, const wxPoint& from, const wxPoint& to)
{
    const std::string before = Body(view);
    std::string command = "xdotool mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                          " sleep 0.2 mousedown 1 sleep 0.2";
    for (int step = 1; step <= 10; ++step) {
        const wxPoint at = from + (to - from) * step / 10;
        command += " mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.1";
    }
    command += " sleep 0.3 mouseup 1 &";
    if (std::system(command.c_str()) != 0) return false;
    const wxLongLong deadline = wxGetLocalTimeMillis() + 15000;
    while (Body(view) == before && wxGetLocalTimeMillis() < deadline) {
        Pump();
        wxMilliSleep(10);
    }
    for (int i = 0; i < 30; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    return true;
}

// Drives the real pointer on the shared display: runs alone.
class PageViewDragDropScreen : public PageViewDragDrop
{
};

TEST_F(PageViewDragDropScreen, DraggingTheSelectionWithTheMouseMovesIt)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Drag and drop", wxPoint(40, 40), wxSize(500, 300));
    auto* window = new CPageWindow(frame, view);
    view.LoadBuffer("<p>first <b>bold</b> words</p><p>second line here</p>");
    InstallPageDragAndDrop(window, view, [window] { window->Sync(); });
    frame->Show();
    frame->Raise();
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    window->Sync();
    const std::string before = Body(view);
    const TextSpot bold = FindSpot(view, "bold");
    ASSERT_TRUE(view.SetSelection(CElementPos(bold.run, 0), CElementPos(bold.run, 4)));
    window->Sync();
    const TextSpot press = FindSpot(view, "bold", 1);
    const TextSpot target = FindSpot(view, "here", 0);
    const wxPoint from = window->ClientToScreen(wxPoint(press.client.x, press.client.y));
    const wxPoint to = window->ClientToScreen(wxPoint(target.client.x - 1, target.client.y));

    ASSERT_TRUE(DragWithThePointer(view, from, to));
    EXPECT_EQ(Body(view), "\n<body>\n<p >first  words</p><p >second line <b>bold</b>here</p>\n</body>\n");
    SaveScreenshot(frame, "page_drag_drop.png");
    // One step: Undo gives the page back.
    view.Undo();
    EXPECT_EQ(Body(view), before);
    frame->Destroy();
    Pump();
}

// A table cell's selection dragged with the real pointer into another cell: the press in the
// cell starts the drag, the drop lands in the other cell's page, and one Undo gives the page back.
class TableElementsCellDropScreen : public PageViewDragDrop
{
};

TEST_F(TableElementsCellDropScreen, DraggingACellsSelectionIntoAnotherCellMovesIt)
{
    ASSERT_TRUE(WxStarted());
    CPageView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Drag between cells", wxPoint(40, 40), wxSize(500, 300));
    auto* window = new CPageWindow(frame, view);
    view.LoadBuffer("<p>above</p><table border=1><tr><td>first <b>bold</b> words<td>second cell</tr></table>"
                    "<p>below</p>");
    InstallPageDragAndDrop(window, view, [window] { window->Sync(); });
    frame->Show();
    frame->Raise();
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    window->Sync();
    const std::string before = Body(view);
    // "bold" selected in the first cell, as a double click on it selects it.
    TextSpot spot;
    const POINT word = tabletest::PointOnText(view, "bold", 1, spot);
    ASSERT_TRUE(spot.run);
    view.OnLButtonDblClk(word.x, word.y);
    window->Sync();
    CPageView* source = view.GetActiveView();
    ASSERT_NE(source, &view);
    ASSERT_TRUE(source->GetSelection().IsNonEmpty());
    TextSpot cell;
    const POINT target = tabletest::PointOnText(view, "cell", 0, cell);
    ASSERT_TRUE(cell.run);
    const wxPoint from = window->ClientToScreen(wxPoint(word.x, word.y));
    const wxPoint to = window->ClientToScreen(wxPoint(target.x - 1, target.y));

    ASSERT_TRUE(DragWithThePointer(view, from, to));
    const std::string after = Body(view);
    EXPECT_NE(after.find("<td >first  words</td><td >second <b>bold</b>cell</td>"), std::string::npos) << after;
    EXPECT_NE(after.find("<p >above</p>"), std::string::npos) << after;
    EXPECT_NE(after.find("<p >below</p>"), std::string::npos) << after;
    // The cell the content went into has the caret.
    CTable1* table = tabletest::FirstTable(view.GetPage());
    ASSERT_TRUE(table);
    EXPECT_EQ(view.GetActiveView()->GetCell(), table->GetCell(0, 1));
    // One step: Undo gives the page back.
    view.Undo();
    EXPECT_EQ(Body(view), before);
    frame->Destroy();
    Pump();
}

} // namespace
