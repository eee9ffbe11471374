#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/ViewCommandIds.h"
#include "view/commands_ui/PageCommandHandler.h"
#include "view/commands_ui/WxPageClipboard.h"
#include "view/ui/FormsView.h"

namespace {

std::string Body(CPageView& view)
{
    CMemoryHtmlFormatter out(false);
    view.GetPage().WriteBody(out);
    return out.Take();
}

// HTML as another program offers it: UTF-8 bytes without a terminator. (wx's own HTML object
// copies one byte more than the size it announces, past its buffer.)
class ForeignHtml : public wxDataObjectSimple
{
public:
    explicit ForeignHtml(std::string utf8) : wxDataObjectSimple(wxDataFormat(wxDF_HTML)), m_utf8(std::move(utf8)) {}
    size_t GetDataSize() const override { return m_utf8.size(); }
    bool GetDataHere(void* buffer) const override
    {
        std::memcpy(buffer, m_utf8.data(), m_utf8.size());
        return true;
    }
    bool SetData(size_t, const void*) override { return false; }

private:
    std::string m_utf8;
};

// The system clipboard is one for the whole display: every transfer runs in this one test, in
// turn, so that no two of them meet.
TEST(EditingSystemClipboard, CopyAndPasteWithATextFieldAndAnotherProgramsHtml)
{
    ASSERT_TRUE(WxStarted());
    ResetPageCommandHooks();
    CUndoHistory::Get().Clear();
    ConnectSystemClipboard();
    CPageCommandDispatcher dispatcher;
    dispatcher.AddGroup(GetEditCommands());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Clipboard", wxDefaultPosition, wxSize(500, 300));
    CPageView view;
    auto* window = new CPageWindow(frame, view);
    window->SetSize(0, 0, 500, 200);
    CPageCommandHandler* handler = CPageCommandHandler::Attach(*window, dispatcher);
    auto* field = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 210), wxSize(400, -1));
    frame->Show();
    view.LoadBuffer("<p>one <b>two</b> three</p>");
    window->Sync();
    Pump();

    // Copy in the page view, paste into a text field: the field shows the HTML source.
    const TextSpot spot = FindSpot(view, "two");
    ASSERT_TRUE(view.SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 3)));
    ASSERT_TRUE(handler->RunCommand(ViewCmd::Copy));
    field->Paste();
    Pump();
    EXPECT_EQ(field->GetValue(), "<b>two</b>");

    // The reverse: text copied from the field is pasted into the page.
    field->SetValue(wxString::FromUTF8("pasted \xE2\x82\xAC words"));
    field->SelectAll();
    field->Copy();
    Pump();
    view.ClearSelection();
    const TextSpot end = FindSpot(view, "three");
    ASSERT_TRUE(view.PlaceCaret(CElementPos(end.run, end.offset)));
    ASSERT_TRUE(handler->RunCommand(ViewCmd::PastePlainNormal));
    EXPECT_NE(Body(view).find("pasted \xE2\x82\xAC words"), std::string::npos) << Body(view);

    // Another program's HTML: every character arrives as it is (the page's text is UTF-8).
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new ForeignHtml("<i>snow \xE2\x98\x83</i>"));
        wxTheClipboard->Close();
    }
    std::string html;
    ASSERT_TRUE(PageClipboardHook()->GetHtml(html));
    EXPECT_EQ(html, "<i>snow \xE2\x98\x83</i>");
    const TextSpot one = FindSpot(view, "one");
    ASSERT_TRUE(view.PlaceCaret(CElementPos(one.run, 0)));
    ASSERT_TRUE(handler->RunCommand(ViewCmd::Paste));
    EXPECT_NE(Body(view).find("<i>snow \xE2\x98\x83</i>one"), std::string::npos) << Body(view);

    PageClipboardHook() = nullptr;
    frame->Destroy();
    Pump();
    CUndoHistory::Get().Clear();
}

TEST(EditingSystemClipboardBlocks, HtmlBlocksAreReadWithinTheirSize)
{
    const char utf8[] = "caf\xC3\xA9 \xE2\x98\x83";
    const unsigned char utf16[] = {0xFF, 0xFE, 'a', 0, 0xAC, 0x20, 0x03, 0x26, 0, 0, 'z', 0};
    const char unterminated[] = {'<', 'b', '>'};
    const char notUtf8[] = "caf\xE9";
    struct Case
    {
        const void* block;
        std::size_t size;
        const char* html;
    };
    const Case cases[] = {
        {utf8, sizeof utf8, "caf\xC3\xA9 \xE2\x98\x83"},
        {utf8, 3, "caf"},
        // Cut inside a character the block is no longer UTF-8: its bytes are taken as they are.
        {utf8, 4, "caf\xC3"},
        {utf16, sizeof utf16, "a\xE2\x82\xAC\xE2\x98\x83"},
        {utf16, 5, "a"},
        {unterminated, sizeof unterminated, "<b>"},
        {notUtf8, sizeof notUtf8, "caf\xE9"},
        {utf8, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlFromClipboardBlock(c.block, c.size), c.html) << c.size;
}

} // namespace
