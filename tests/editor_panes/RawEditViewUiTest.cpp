// The Code pane on the virtual display: the page's text comes from the temporary page file with
// HTML colouring, edits set the page-changed flag and go back into the file, and find, replace
// and Go To Line act on the text.

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editor/panes_ui/PaneIds.h"
#include "editor/panes_ui/RawEditView.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the Code pane in a real frame and checks what it does to the text, the page file and the
// page's changed flag. A shared fixture writes kPage to a temporary file, builds the view and
// gives it host callbacks that read or write the fixture's fields, so a test can see what the view
// reported. Activating the view loads the file into the text control; a test then edits, searches
// or sends menu and dialog events, and deactivating writes the text back. One test looks at the
// menu bar without a view.
const char kPage[] = "<html><head><title>Shop</title></head>\r\n"
                     "<body bgcolor=\"#FFFFFF\">\r\n"
                     "<!-- the greeting -->\r\n"
                     "<h1>Welcome</h1>\r\n"
                     "<p>Our <b>fresh</b> bread &amp; cake.</p>\r\n"
                     "</body></html>\r\n";

class EditorPanesRawView : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        // The history behind Get() outlives a single test, and the tests compare exact change
        // counts, so it is emptied here and again in TearDown.
        CUndoHistory::Get().Clear();
        m_file = WriteTempFile("tradewyn-page.tmp", kPage);
        m_frame = new wxFrame(nullptr, wxID_ANY, "Code", wxDefaultPosition, wxSize(720, 420));
        m_view = new CRawEditView1(m_frame);
        // The callbacks capture the fixture and read its fields when called. A test can therefore
        // point m_file at another file after SetUp, and the next activation loads that one.
        m_view->SetHost({.page = [this] { return &m_page; },
                         .tempPageFile = [this] { return m_file; },
                         .setStatusPane = [this](int pane, const CString& text) { m_panes[pane] = text; },
                         .setStatusMessage = [this](const CString& text) { m_message = text; },
                         .setToolbarMode = [this](int mode) { m_toolbarMode = mode; },
                         .showMenu = [this] { ++m_menuShown; }});
        m_frame->Show();
        Pump();
    }
    void TearDown() override
    {
        // wx deletes a destroyed frame later, from the event loop. The Pump after this gives it
        // the chance to go while the fields its callbacks use still exist.
        if (m_frame) m_frame->Destroy();
        Pump();
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
    wxStyledTextCtrl& Text() { return *m_view->GetTextCtrl(); }
    // Gives the style at the first occurrence of the needle. Find counts characters while
    // GetStyleAt takes a byte position, and the two agree only as long as the text before the
    // needle is ASCII, as in kPage.
    int StyleOf(const char* needle)
    {
        const int at = Text().GetText().Find(needle);
        EXPECT_GE(at, 0) << needle;
        return Text().GetStyleAt(at);
    }

    CString m_file;
    CHTMLDoc m_page;
    wxFrame* m_frame = nullptr;
    CRawEditView1* m_view = nullptr;
    CString m_panes[3];
    CString m_message;
    int m_toolbarMode = 0;
    int m_menuShown = 0;
};

TEST_F(EditorPanesRawView, ActivationShowsThePageAsColouredHtml)
{
    m_view->OnActivateView(true);
    // The file has CR LF line ends and the view gives its text back with LF, so the expected text
    // is converted first.
    EXPECT_EQ(FromCrLf(kPage), m_view->GetPageText());
    EXPECT_TRUE(m_page.m_bLoaded);
    EXPECT_EQ(0, m_page.GetUndoHistory().GetChangeCount()) << "loading is no edit";
    // If loading left an undo step, the first Undo would take the whole page out of the pane.
    EXPECT_FALSE(Text().CanUndo());
    EXPECT_EQ(EditorPaneIds::kRawToolbarMode, m_toolbarMode);
    EXPECT_EQ(CString("Mode:RawEdit"), m_panes[1]);
    EXPECT_EQ(1, m_menuShown);
    EXPECT_GT(Text().GetMarginWidth(0), 0) << "line numbers";

    // The control styles text as it is needed for painting, so the styles are forced here before
    // they are read; -1 stands for the end of the text.
    Text().Colourise(0, -1);
    struct Expect
    {
        const char* needle;
        int style;
    };
    // The style is read at the needle's first character, so "h1>" tests the h just after the
    // opening bracket and the colour value tests its opening quote.
    const Expect styles[] = {{"h1>", wxSTC_H_TAG},
                             {"bgcolor", wxSTC_H_ATTRIBUTE},
                             {"\"#FFFFFF\"", wxSTC_H_DOUBLESTRING},
                             {"the greeting", wxSTC_H_COMMENT},
                             {"&amp;", wxSTC_H_ENTITY},
                             {"Welcome", wxSTC_H_DEFAULT}};
    for (const Expect& e : styles)
        EXPECT_EQ(e.style, StyleOf(e.needle)) << e.needle;
    // The style numbers come from the lexer and would be right even if everything were drawn in
    // one colour, so the colours themselves are compared too.
    EXPECT_NE(Text().StyleGetForeground(wxSTC_H_TAG), Text().StyleGetForeground(wxSTC_H_DEFAULT));
    EXPECT_NE(Text().StyleGetForeground(wxSTC_H_COMMENT), Text().StyleGetForeground(wxSTC_H_DEFAULT));
}

TEST_F(EditorPanesRawView, EditsSetTheChangedFlagAndGoBackIntoTheFile)
{
    m_view->OnActivateView(true);
    const int at = Text().GetText().Find("fresh");
    ASSERT_GE(at, 0);
    // "fresh" is five letters long. Replacing a selection takes text out and puts text in, yet the
    // change count below goes up to just 1.
    Text().SetSelection(at, at + 5);
    Text().ReplaceSelection("warm");
    EXPECT_EQ(1, m_page.GetUndoHistory().GetChangeCount());

    // Activation has already set this flag. Clearing it makes sure that the true found below was
    // set by deactivation.
    m_page.m_bLoaded = false;
    m_view->OnActivateView(false);
    EXPECT_TRUE(m_page.m_bLoaded) << "the page view rebuilds the page from the file";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(m_file, bytes));
    // Built from kPage with its CR LF line ends, so the comparison also shows that the LF text
    // went back into the file with CR LF.
    std::string expected = kPage;
    expected.replace(expected.find("fresh"), 5, "warm");
    EXPECT_EQ(expected, bytes);

    // The page built from the file has the edit.
    CHTMLDoc again;
    // Goes through the page's own loader and writer. Looking for just the edited piece keeps the
    // check independent of how SaveFile lays out the rest.
    ASSERT_TRUE(again.LoadFile(m_file));
    const CString out = TempDir() + "out.htm";
    ASSERT_TRUE(again.SaveFile(out));
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    EXPECT_NE(std::string::npos, bytes.find("<b>warm</b>"));
}

class FidelityCharsRawView : public EditorPanesRawView
{
};

// A page in UTF-16, or in Shift_JIS without a declaration, shows its characters and goes back as
// the same bytes (line ends as LF, in the page's own charset).
TEST_F(FidelityCharsRawView, PagesInOtherCharsetsShowTheirCharactersAndKeepTheirBytes)
{
    // The two bytes in front are the UTF-16 little-endian byte order mark, which a conversion to
    // the named UTF-16LE does not add.
    auto utf16le = [](const std::string& utf8) { return "\xFF\xFE" + Converted(utf8, "UTF-16LE"); };
    // "Japanese text is shown" in Japanese; in Shift_JIS two of its second bytes are "\" and 0xA0.
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x82\x92"
                                 "\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\xE3\x82\xBD"
                                 "\xE3\x83\x95\xE3\x83\x88\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82";
    const std::string shiftJis = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82"
                                 "\xDC\x82\xB7\x81\x42\x83\x5C\x83\x74\x83\x67\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42";
    // The first case has U+0D15 followed by U+0A0A, in UTF-16LE the bytes 15 0D 0A 0A. The middle
    // two look like CR LF, so changing line ends byte by byte would tear both characters apart.
    // The shown member is UTF-8, unlike file and text, which are in the page's charset.
    struct Case
    {
        const char* name;
        std::string file;
        std::string text; // the page text the view gives back
        std::string shown;
    } cases[] = {
        {"UTF-16LE", utf16le("<p>\u65E5\u672C</p>\r\n<p>\u0D15\u0A0A</p>\r\n"),
         utf16le("<p>\u65E5\u672C</p>\n<p>\u0D15\u0A0A</p>\n"), "\xE6\x97\xA5\xE6\x9C\xAC</p>"},
        {"Shift_JIS", "<html><body><p>" + shiftJis + "</p>\r\n" + "<p>" + shiftJis + "</p></body></html>\r\n",
         "<html><body><p>" + shiftJis + "</p>\n" + "<p>" + shiftJis + "</p></body></html>\n", japanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same view is used for both cases: the host callback returns the new m_file on the
        // next activation.
        m_file = WriteTempFile("tradewyn-page.tmp", c.file);
        m_view->OnActivateView(true);
        // The control's text is compared as UTF-8, which shows that the bytes were decoded into
        // characters; the next check is on the bytes in the page's own charset.
        EXPECT_NE(Utf8FromWx(Text().GetText()).str().find(c.shown), std::string::npos);
        EXPECT_EQ(m_view->GetPageText(), c.text);
        // No edit was made, so writing the text back has to give the file's original bytes, byte
        // order mark and CR LF included.
        m_view->OnActivateView(false);
        std::string saved;
        ASSERT_TRUE(ReadWholeFile(m_file, saved));
        EXPECT_EQ(saved, c.file);
    }
}

TEST_F(EditorPanesRawView, WithoutATemporaryFileTheTextIsEmptyAndThePageNotLoaded)
{
    RemoveFile(m_file);
    // Set beforehand so that the false below can only come from the activation that found no file.
    m_page.m_bLoaded = true;
    m_view->OnActivateView(true);
    EXPECT_TRUE(m_view->GetPageText().empty());
    EXPECT_FALSE(m_page.m_bLoaded);
    // Activation makes the missing file, so a later deactivation has one to write to.
    EXPECT_TRUE(FileExists(m_file));
    EXPECT_EQ(0, Text().GetCurrentPos());
}

TEST_F(EditorPanesRawView, GoToLineSelectsAWholeLineWithinTheText)
{
    m_view->OnActivateView(true);
    const int lines = Text().GetLineCount();
    struct Case
    {
        int n, line;
    };
    // The number asked for counts from 1 and the control's lines from 0, so 4 selects index 3.
    // Numbers outside the text are clamped: kPage ends in a line end and so has 7 lines, the last
    // one empty, and asking for 12 selects index 6.
    const Case cases[] = {{0, 0}, {1, 0}, {4, 3}, {lines + 5, lines - 1}};
    for (const Case& c : cases) {
        m_view->GoToLine(c.n);
        EXPECT_EQ(Text().PositionFromLine(c.line), Text().GetSelectionStart()) << "line " << c.n;
        // The selection stops before the line end, so typing over it would not join the line to
        // the next.
        EXPECT_EQ(Text().GetLineEndPosition(c.line), Text().GetSelectionEnd()) << "line " << c.n;
    }
}

// The line and column of each new selection reach a real status bar once the text has painted
// (the text control tells of a selection also from inside its painting, and the view passes it
// on after that event).
TEST_F(EditorPanesRawView, TheStatusBarFollowsTheSelectionWhileTheTextPaints)
{
    wxStatusBar* bar = m_frame->CreateStatusBar(3);
    // Replaces the fixture's host with one that also writes to the real bar. The last three
    // callbacks are left empty, so activation is run here without them as well.
    m_view->SetHost({.page = [this] { return &m_page; },
                     .tempPageFile = [this] { return m_file; },
                     .setStatusPane =
                         [this, bar](int pane, const CString& text) {
                             m_panes[pane] = text;
                             bar->SetStatusText(ToWx(text), pane);
                         },
                     .setStatusMessage = {},
                     .setToolbarMode = {},
                     .showMenu = {}});
    // The bar was added to a frame already on screen; the size event lays the frame out again to
    // make room for it.
    m_frame->SendSizeEvent();
    m_view->OnActivateView(true);
    // Neighbouring targets differ, so text left in the bar by the previous round cannot pass for
    // the new line.
    for (int line : {4, 2, 6}) {
        m_view->GoToLine(line);
        Text().Refresh();
        CString want;
        want.Format("Ln %d, col ", line);
        // The report arrives after the event that caused it, so the bar is polled. Find giving 0
        // means the text starts with the wanted line, whatever the column. After 300 rounds, at
        // least 1.5 seconds of sleeping, the check below fails and shows what the bar held.
        for (int i = 0; i < 300 && FromWx(bar->GetStatusText(2)).Find(want) != 0; ++i) {
            wxYield();
            Pump();
            wxMilliSleep(5);
        }
        EXPECT_EQ(FromWx(bar->GetStatusText(2)).Find(want), 0) << FromWx(bar->GetStatusText(2)).c_str();
    }
}

// The control colours the text as it paints and sets each line's lexer state then; only a real
// edit may mark the page changed, or leaving the Code pane would ask to save a page no one touched.
TEST_F(EditorPanesRawView, PaintingTheColouredTextIsNoEdit)
{
    // The script and the <% %> blocks make the lexer carry state from one line to the next, which
    // is what could be mistaken for a change to the text.
    std::string page = "<html><head><script>\r\nfunction f(a) {\r\n  return a < 2;\r\n}\r\n</script></head>\r\n"
                       "<body>\r\n<% for item in list %>\r\n<p><%= item %></p>\r\n<% end %>\r\n";
    // Makes the page far longer than the pane, so that scrolling brings parts into view that have
    // not been painted yet.
    for (int i = 0; i < 200; ++i)
        page += "<p>line <b>" + std::to_string(i) + "</b></p>\r\n";
    page += "</body></html>\r\n";
    ASSERT_TRUE(WriteWholeFile(m_file, page));
    m_view->OnActivateView(true);
    for (int line : {0, 60, 200, 8}) {
        Text().ScrollToLine(line);
        Text().Refresh();
        for (int i = 0; i < 20; ++i) {
            wxYield();
            Pump();
        }
    }
    // Guards the next check: a change count of 0 would prove nothing if no text had been coloured.
    EXPECT_GT(Text().GetEndStyled(), 0) << "the text was coloured while it painted";
    EXPECT_EQ(0, m_page.GetUndoHistory().GetChangeCount());

    Text().SetSelection(0, 0);
    Text().AddText("x");
    EXPECT_EQ(1, m_page.GetUndoHistory().GetChangeCount()) << "typing still is an edit";
    // Resets the count to 0, so that the 1 expected after Undo comes from the undo and not from
    // the typing before it.
    m_page.GetUndoHistory().SetChangeCount(false);
    Text().Undo();
    EXPECT_EQ(1, m_page.GetUndoHistory().GetChangeCount()) << "so is undoing it";
}

TEST_F(EditorPanesRawView, FindWalksThroughTheMatchesThenSaysItIsFinished)
{
    m_view->OnActivateView(true);
    ScriptedMessageBoxes boxes;
    // One answer for each of the two message boxes expected below: the end of the first search and
    // the failed search for capitals.
    boxes.Answer(IDOK).Answer(IDOK);
    const std::string text = m_view->GetPageText();
    // Closing tags are no matches, because a slash follows their bracket, so "<H" without case has
    // exactly these three.
    const char* const matches[] = {"<html", "<head", "<h1"};
    EXPECT_TRUE(m_view->Find("<H", false));
    for (std::size_t i = 0; i < std::size(matches); ++i) {
        if (i > 0) {
            EXPECT_TRUE(m_view->FindAgain()) << matches[i];
        }
        // Offsets in the page text can be compared with the control's positions because this page
        // is ASCII and both use LF.
        EXPECT_EQ(static_cast<int>(text.find(matches[i])), Text().GetSelectionStart()) << matches[i];
        EXPECT_EQ(2, Text().GetSelectionEnd() - Text().GetSelectionStart());
    }
    // The fourth search runs past "<h1", finds nothing and brings up the box.
    EXPECT_FALSE(m_view->FindAgain());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(CString("Finished searching the document !"), boxes.Shown()[0].text);
    EXPECT_EQ(CString("Find"), boxes.Shown()[0].caption);
    // The search starts over at the top, and now asks for capitals.
    EXPECT_FALSE(m_view->Find("<H", true));
    // The page has no capital "<H", so this search ends in a second box. It also leaves the next
    // search to start from the top, where "<html" is.
    EXPECT_EQ(2u, boxes.Shown().size());
    EXPECT_TRUE(m_view->Find("<h", true));
    EXPECT_EQ(static_cast<int>(text.find("<html")), Text().GetSelectionStart());
}

TEST_F(EditorPanesRawView, ReplaceAllIsOneUndoableStepAndReportsTheCount)
{
    m_view->OnActivateView(true);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    const std::string before = m_view->GetPageText();
    // "H1" without case is found in the opening and the closing tag, hence 2. The replacement
    // contains the search text twice, so searching it again would find more.
    EXPECT_EQ(2, m_view->ReplaceAll("H1", "h1h1", false)) << "the replacement is not searched again";
    EXPECT_EQ(CString("Changed 2 occurences"), m_message);
    EXPECT_NE(std::string::npos, m_view->GetPageText().find("<h1h1>Welcome</h1h1>"));
    EXPECT_EQ(1, m_page.GetUndoHistory().GetChangeCount());
    // A single Undo has to bring both places back; with one undo step for each replacement the
    // closing tag alone would be restored.
    Text().Undo();
    EXPECT_EQ(before, m_view->GetPageText());

    m_page.GetUndoHistory().SetChangeCount(false);
    EXPECT_EQ(0, m_view->ReplaceAll("nowhere", "x", true));
    EXPECT_EQ(CString("Changed 0 occurences"), m_message);
    EXPECT_EQ(0, m_page.GetUndoHistory().GetChangeCount()) << "nothing changed";
    // Both calls put up a box, the one that changed nothing included.
    EXPECT_EQ(2u, boxes.Shown().size());
}

TEST_F(EditorPanesRawView, ReplaceReplacesTheMatchAndFindsTheNext)
{
    m_view->OnActivateView(true);
    ScriptedMessageBoxes boxes;
    // Replace works on the current match, so the first "h1" has to be found and selected before
    // it.
    ASSERT_TRUE(m_view->Find("h1", true));
    EXPECT_TRUE(m_view->Replace("h1", "h2", true)) << "the closing tag is next";
    EXPECT_EQ(CString("h1"), FromWx(Text().GetSelectedText()));
    EXPECT_NE(std::string::npos, m_view->GetPageText().find("<h2>Welcome</h1>"));
}

// The modeless Find and Replace dialog's requests reach the view; closing it forgets it.
TEST_F(EditorPanesRawView, TheReplaceDialogDrivesTheView)
{
    m_view->OnActivateView(true);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // Sent as a menu command rather than by calling OpenFindDialog, so the view's event table is
    // tested too.
    wxCommandEvent open(wxEVT_MENU, EditorPaneIds::ID_RAW_REPLACE);
    m_view->GetEventHandler()->ProcessEvent(open);
    wxFindReplaceDialog* dialog = m_view->GetFindDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->GetWindowStyle() & wxFR_REPLACEDIALOG);
    // Builds the event that a button of the dialog would cause and sends it through the dialog's
    // own handler, so the way from the dialog to the view is part of the test.
    auto send = [dialog](wxEventType type, const char* what, const char* with, int flags) {
        wxFindDialogEvent event(type, dialog->GetId());
        event.SetEventObject(dialog);
        event.SetFindString(what);
        event.SetReplaceString(with);
        event.SetFlags(flags);
        dialog->GetEventHandler()->ProcessEvent(event);
    };
    send(wxEVT_FIND_REPLACE_ALL, "h1", "h2", wxFR_DOWN | wxFR_MATCHCASE);
    EXPECT_NE(std::string::npos, m_view->GetPageText().find("<h2>Welcome</h2>"));
    EXPECT_EQ(CString("Changed 2 occurences"), m_message);
    EXPECT_EQ(1u, boxes.Shown().size());
    // Without wxFR_MATCHCASE the capitals still find "Welcome". The view has to keep this text and
    // these flags, since Find Again uses them after the dialog is closed.
    send(wxEVT_FIND, "WELCOME", "", wxFR_DOWN);
    EXPECT_EQ(wxString("Welcome"), Text().GetSelectedText());
    // The view gives the dialog up here. The send helper holds its pointer and must not be used
    // after this.
    send(wxEVT_FIND_CLOSE, "", "", 0);
    EXPECT_EQ(nullptr, m_view->GetFindDialog());

    // Find Again repeats the dialog's last search from where it stopped: past the only match it
    // says it is finished and starts over at the top.
    boxes.Answer(IDOK);
    wxCommandEvent again(wxEVT_MENU, EditorPaneIds::ID_RAW_FIND_AGAIN);
    // Puts the caret in front of the match. The next search still reports the end, which shows
    // that Find Again continues from its remembered place and not from the caret.
    Text().SetEmptySelection(0);
    m_view->GetEventHandler()->ProcessEvent(again);
    EXPECT_EQ(2u, boxes.Shown().size());
    m_view->GetEventHandler()->ProcessEvent(again);
    EXPECT_EQ(wxString("Welcome"), Text().GetSelectedText()) << "the last search, without case";
}

TEST_F(EditorPanesRawView, EditCommandsFollowTheSelection)
{
    m_view->OnActivateView(true);
    // Asks the view as wx does when it updates a menu. An id that nobody answers for also reads as
    // disabled, so the checks for true are the ones that prove the view replied.
    auto enabled = [this](int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    };
    Text().SetEmptySelection(0);
    EXPECT_FALSE(enabled(EditorPaneIds::ID_EDIT_COPY));
    EXPECT_FALSE(enabled(EditorPaneIds::ID_EDIT_UNDO));
    EXPECT_TRUE(enabled(EditorPaneIds::ID_EDIT_SELECT_ALL));
    wxCommandEvent selectAll(wxEVT_MENU, EditorPaneIds::ID_EDIT_SELECT_ALL);
    m_view->GetEventHandler()->ProcessEvent(selectAll);
    EXPECT_EQ(Text().GetLength(), Text().GetSelectionEnd() - Text().GetSelectionStart());
    EXPECT_TRUE(enabled(EditorPaneIds::ID_EDIT_CUT));
    // Clear acts on the selection, which is the whole text after Select All, so the length drops
    // to 0 and there is something to undo.
    wxCommandEvent clear(wxEVT_MENU, EditorPaneIds::ID_EDIT_CLEAR);
    m_view->GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ(0, Text().GetLength());
    EXPECT_TRUE(enabled(EditorPaneIds::ID_EDIT_UNDO));
    EXPECT_TRUE(m_view->HandlesCommand(EditorPaneIds::ID_RAW_FIND));
    // The WYSIWYG command is in this view's menu bar, but the view does not claim it as its own.
    EXPECT_FALSE(m_view->HandlesCommand(EditorPaneIds::ID_VIEW_WYSIWYG));
}

// The clipboard belongs to the whole display: these tests run while no other test does.
class EditorPanesRawViewClipboard : public EditorPanesRawView
{
protected:
    bool PasteEnabled()
    {
        wxUpdateUIEvent event(EditorPaneIds::ID_EDIT_PASTE);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    }
};

TEST_F(EditorPanesRawViewClipboard, PasteFollowsWhetherTheClipboardOffersText)
{
    m_view->OnActivateView(true);
    Text().SetSelection(0, 6);
    wxCommandEvent copy(wxEVT_MENU, EditorPaneIds::ID_EDIT_COPY);
    m_view->GetEventHandler()->ProcessEvent(copy);
    // Whether text is on offer becomes known through events, not at the moment of the copy, so the
    // answer is polled while events are pumped.
    EXPECT_TRUE(PumpUntil([this] { return PasteEnabled(); }, 5000)) << "the copied text is offered";

    {
        // The clipboard must be open to be cleared. The inner block closes it again before the
        // wait below.
        wxClipboardLocker lock;
        wxTheClipboard->Clear();
    }
    EXPECT_TRUE(PumpUntil([this] { return !PasteEnabled(); }, 5000)) << "an empty clipboard offers nothing";

    m_view->GetEventHandler()->ProcessEvent(copy);
    EXPECT_TRUE(PumpUntil([this] { return PasteEnabled(); }, 5000)) << "a later copy is seen too";
}

// A program that owns the clipboard and hangs does not stop the editor: the menus are updated on
// every idle moment, and each would wait for the answer that never comes.
TEST_F(EditorPanesRawViewClipboard, AClipboardOwnerThatNeverAnswersDoesNotStopTheEditor)
{
    m_view->OnActivateView(true);
    const CString log = TempDir() + "owner.log";
    // Starts the helper program that takes the clipboard; its output goes to the log that the
    // lambdas below read.
    const pid_t owner = Spawn({(BinaryDir() + "tests/silent-clipboard-owner").c_str()}, log.str());
    ASSERT_GT(owner, 0);
    // The owner's log: "held", then a line for each request it was sent (and never answered).
    const auto said = [&] {
        // The log may not exist yet at the first polls. The text then stays empty and the wait
        // simply goes on.
        std::string text;
        ReadWholeFile(log, text);
        return text;
    };
    // Counts the requests in the log: "held", "asked", "asked" on three lines gives 2.
    const auto asked = [&] {
        const std::string text = said();
        int count = 0;
        for (std::size_t at = text.find("asked"); at != std::string::npos; at = text.find("asked", at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(PumpUntil([&] { return said().rfind("held", 0) == 0; }, 10000)) << "the owner took the clipboard";
    // The watch asks once when the clipboard changes hands, and waits for no answer.
    EXPECT_TRUE(PumpUntil([&] { return asked() >= 1; }, 10000)) << "the clipboard's new owner was asked";

    for (int i = 0; i < 20; ++i) {
        PasteEnabled();
        Pump();
    }
    // Twenty menu updates later the owner has still been asked once: none of them asked it (and
    // waited for its answer) again.
    PumpUntil([] { return false; }, 300);
    // The condition of the wait above is never true, so it runs to its full limit and gives a late
    // request time to reach the log before the count.
    EXPECT_EQ(asked(), 1) << said();
    // The helper loops until it is stopped and would otherwise keep the clipboard from later
    // tests.
    StopGroup(owner);
}

// The program's command numbers lie above the limit wx checks menu items against in an assertion
// only; the program passes that check over (its resources do), and so does this test.
wxAssertHandler_t g_testAssertHandler = nullptr;
// Swallows the one assertion about the id limit, known by the text of its condition, and hands any
// other to the handler that was set before. If there was none, the assertion is dropped.
void PassOverMenuIdLimit(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg)
{
    if (cond.Contains("itemid < 0x7fff")) return;
    if (g_testAssertHandler) g_testAssertHandler(file, line, func, cond, msg);
}

TEST(EditorPanesRawViewMenu, TheViewsMenusCarryItsCommandsAndKeys)
{
    ASSERT_TRUE(WxStarted());
    g_testAssertHandler = wxSetAssertHandler(PassOverMenuIdLimit);
    // The bar is not attached to a frame, which would otherwise own and delete it, so the test has
    // to.
    std::unique_ptr<wxMenuBar> bar(CRawEditView1::CreateMenuBar());
    // Put back before the first ASSERT, which leaves the test on failure and would leave the
    // special handler in place.
    wxSetAssertHandler(g_testAssertHandler);
    ASSERT_TRUE(bar);
    ASSERT_EQ(2u, bar->GetMenuCount());
    struct Case
    {
        int id;
        const char* label;
        const char* key;
    };
    const Case cases[] = {{EditorPaneIds::ID_EDIT_UNDO, "Undo", "Ctrl+Z"},
                          {EditorPaneIds::ID_RAW_FIND, "Find...", "Ctrl+F"},
                          {EditorPaneIds::ID_RAW_FIND_AGAIN, "Find Again", "F3"},
                          {EditorPaneIds::ID_RAW_REPLACE, "Replace...", "Ctrl+H"},
                          {EditorPaneIds::ID_VIEW_WYSIWYG, "WYSIWYG", ""}};
    for (const Case& c : cases) {
        wxMenuItem* item = bar->FindItem(c.id);
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(wxString(c.label), item->GetItemLabelText()) << c.id;
        // GetAccel returns a new object that the caller has to delete, or null for an item without
        // a key; the empty key of the WYSIWYG case stands for null.
        wxAcceleratorEntry* accel = item->GetAccel();
        EXPECT_EQ(wxString(c.key), accel ? accel->ToString() : wxString()) << c.id;
        delete accel;
    }
}

// Adds nothing to the fixture but gives the screenshot test a suite name of its own, by which it
// can be selected.
class EditorPanesRawViewScreen : public EditorPanesRawView
{
};

TEST_F(EditorPanesRawViewScreen, CodePaneLooksLikeASourceEditor)
{
    m_view->OnActivateView(true);
    m_view->GoToLine(4);
    // The pictures are saved and not compared here; the test itself fails when the pane or the
    // dialog is not shown.
    SaveScreenshot(m_frame, "editorpanes-code.png");
    EXPECT_TRUE(m_view->IsShownOnScreen());
    m_view->OpenFindDialog(true);
    ASSERT_TRUE(m_view->GetFindDialog());
    EXPECT_TRUE(m_view->GetFindDialog()->IsShown());
    SaveScreenshot(m_view->GetFindDialog(), "editorpanes-replace.png");
}

} // namespace
