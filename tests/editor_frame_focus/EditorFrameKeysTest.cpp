// The page editor as a user drives it: key presses and pointer presses of the virtual display's
// own keyboard and mouse (xdotool), into the program's main frame with the editor open in it.
// Menus opened by keys run their own loop: the keys that choose in them are sent in the
// background, a little later.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>

#include <gtk/gtk.h>
#include <wx/gtk/print.h>

#include "app/AppEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/frames_ui/FramesWindowTest.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/ElementLayout.h"
#include "view/ImageRef.h"
#include "view/insert_ui/PagePrintout.h"
#include "view/ui/FormsView.h"

namespace {

// Keys by xdotool's names ("alt+f c"), sent in the background after `delayMs`, `gapMs` apart.
void KeysLater(const std::string& keys, int delayMs = 300, int gapMs = 150)
{
    char command[512];
    std::snprintf(command, sizeof command, "(sleep %.2f; xdotool key --delay %d %s) >/dev/null 2>&1 &",
                  delayMs / 1000.0, gapMs, keys.c_str());
    RunCommand(command);
}

// Handles the display's events until `done` answers true or `ms` have passed; answers `done`.
bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!done() && wxGetLocalTimeMillis() < end) {
        Pump();
        wxMilliSleep(20);
    }
    return done();
}

// Lets the display settle (paints, focus, the keys already sent).
void Settle(int ms = 400)
{
    PumpUntil([] { return false; }, ms);
}

class EditorFrameFocus : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorWindowTest::SetUp());
        editor = OpenEditor();
        ASSERT_TRUE(editor);
        frame->Raise();
        ASSERT_TRUE(FocusIn(frame)) << "the main window has the keyboard";
    }

    // Opens a page of the web, written first when `html` is given, as the page tree does, and
    // gives its window the keyboard.
    CPageWindow* Open(const char* name, const char* html = nullptr)
    {
        if (html) {
            EXPECT_TRUE(WriteWholeFile(web.web + name, html));
        }
        if (!editor->OpenPage(FALSE, web.web + name)) {
            ADD_FAILURE() << "the page did not open: " << name;
            return nullptr;
        }
        CPageWindow* window = editor->GetPageWindow();
        if (!window) return nullptr;
        window->SetFocus();
        Settle(200);
        EXPECT_EQ(FocusIn(frame), window) << "the page window has the keyboard";
        return window;
    }

    // Records the main window's commands `ids` instead of running them.
    std::vector<int> RecordMainCommands(std::initializer_list<int> ids)
    {
        for (int id : ids)
            frame->Bind(
                wxEVT_MENU, [this](wxCommandEvent& event) { recorded.push_back(event.GetId()); }, id);
        return {};
    }

    CString StatusPane(int pane) const { return FromWx(frame->GetStatusBar()->GetStatusText(pane)); }

    CEditorFrame* editor = nullptr;
    std::vector<int> recorded;
};

// File > Close of the editor closes the page and the editor, never the web: no close-web
// question, the web stays open, and the main window's title no longer names the page.
TEST_F(EditorFrameFocus, FileCloseClosesThePageAndKeepsTheWeb)
{
    ASSERT_TRUE(Open("home.html"));
    // The editor's tab names the page, not the program.
    EXPECT_EQ(editor->GetTitle(), "home.html");
    // The preview names the page shown in the main window's title.
    editor->Panes().UpdateTitle("home.html");
    ASSERT_NE(frame->GetTitle().Find("home.html"), wxNOT_FOUND) << frame->GetTitle();
    wxMenuItem* close = editor->GetMenuBar()->FindItem(ID_EDITOR_CLOSE);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->GetItemLabel(), "&Close");
    EXPECT_NE(ID_EDITOR_CLOSE, 57602) << "the application takes Close Web (57602) before any window";

    ScriptedMessageBoxes boxes;
    KeysLater("alt+f c");
    EXPECT_TRUE(PumpUntil([] { return CEditorFrame::GetActive() == nullptr; })) << "the editor closed";
    Settle(200);
    EXPECT_TRUE(boxes.Texts().empty()) << (boxes.Texts().empty() ? "" : boxes.Texts()[0].c_str());
    EXPECT_EQ(app->m_webFolder, web.web) << "the web stays open";
    EXPECT_EQ(frame->GetTitle().Find("home.html"), wxNOT_FOUND) << frame->GetTitle();
    EXPECT_NE(frame->GetTitle().Find("web"), wxNOT_FOUND) << "the title names the web: " << frame->GetTitle();
    EXPECT_EQ(StatusPane(1), "") << "no editor mode once the editor is gone";
}

// The main window's File commands are in the editor's File menu and reach the main window; the
// Go steps' keys Ctrl+1..5 work while the page has the keyboard.
TEST_F(EditorFrameFocus, MainWindowCommandsAndGoKeysReachTheMainWindow)
{
    CPageWindow* window = Open("home.html");
    ASSERT_TRUE(window);
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_TRUE(bar->FindItem(ID_EDITOR_WEB_PROPERTIES));
    EXPECT_EQ(bar->FindItem(ID_EDITOR_WEB_PROPERTIES)->GetItemLabel(), "We&b Properties...");
    ASSERT_TRUE(bar->FindItem(ID_EDITOR_EXIT));
    EXPECT_EQ(bar->FindItem(ID_EDITOR_EXIT)->GetItemLabel(), "E&xit");
    // The items are enabled as the main window's own are (here: as it is told to answer).
    bool webProperties = false;
    frame->Bind(
        wxEVT_UPDATE_UI, [&webProperties](wxUpdateUIEvent& event) { event.Enable(webProperties); },
        ID_EDITOR_WEB_PROPERTIES);
    EXPECT_FALSE(IsCommandEnabled(editor, ID_EDITOR_WEB_PROPERTIES));
    webProperties = true;
    EXPECT_TRUE(IsCommandEnabled(editor, ID_EDITOR_WEB_PROPERTIES));

    RecordMainCommands({ID_EDITOR_GO_SELECT_STYLE, ID_EDITOR_GO_BUILD_WEB, ID_EDITOR_GO_DEFINE_DATA,
                        ID_EDITOR_GO_PREVIEW_WEB, ID_EDITOR_GO_PUBLISH_WEB, ID_EDITOR_WEB_PROPERTIES, ID_EDITOR_EXIT});
    const int go[] = {ID_EDITOR_GO_SELECT_STYLE, ID_EDITOR_GO_BUILD_WEB, ID_EDITOR_GO_DEFINE_DATA,
                      ID_EDITOR_GO_PREVIEW_WEB, ID_EDITOR_GO_PUBLISH_WEB};
    for (int i = 0; i < 5; ++i) {
        window->SetFocus();
        KeysLater("ctrl+" + std::to_string(i + 1), 100);
        const size_t want = static_cast<size_t>(i) + 1;
        EXPECT_TRUE(PumpUntil([&] { return recorded.size() >= want; }, 5000)) << "Ctrl+" << i + 1;
        if (recorded.size() >= want) {
            EXPECT_EQ(recorded[want - 1], go[i]) << "Ctrl+" << i + 1;
        }
    }
    KeysLater("alt+f b");
    EXPECT_TRUE(PumpUntil([&] { return recorded.size() >= 6; }, 5000)) << "File > Web Properties";
    KeysLater("alt+f x");
    EXPECT_TRUE(PumpUntil([&] { return recorded.size() >= 7; }, 5000)) << "File > Exit";
    EXPECT_EQ(recorded, (std::vector<int>{ID_EDITOR_GO_SELECT_STYLE, ID_EDITOR_GO_BUILD_WEB, ID_EDITOR_GO_DEFINE_DATA,
                                          ID_EDITOR_GO_PREVIEW_WEB, ID_EDITOR_GO_PUBLISH_WEB, ID_EDITOR_WEB_PROPERTIES,
                                          ID_EDITOR_EXIT}));
    EXPECT_EQ(CEditorFrame::GetActive(), editor) << "the recorded commands did not run";
}

class EditorFrameMenusFocus : public EditorFrameFocus
{
};

// View > HTML and back: the status bar's mode pane follows, and the raw view's line and column
// go with it.
TEST_F(EditorFrameMenusFocus, StatusBarShowsTheModeAfterHtmlAndBack)
{
    ASSERT_TRUE(Open("home.html"));
    EXPECT_EQ(StatusPane(1), "Mode:WYSIWYG");
    KeysLater("alt+F12", 100);
    ASSERT_TRUE(PumpUntil([this] { return editor->GetViewMode() == CEditorFrame::kRawMode; }));
    Settle();
    EXPECT_EQ(StatusPane(1), "Mode:RawEdit");
    EXPECT_TRUE(StatusPane(2).Find("Ln ") == 0) << StatusPane(2).c_str();
    KeysLater("alt+F12", 100);
    ASSERT_TRUE(PumpUntil([this] { return editor->GetViewMode() == CEditorFrame::kWysiwygMode; }));
    Settle();
    EXPECT_EQ(StatusPane(1), "Mode:WYSIWYG");
    EXPECT_EQ(StatusPane(2).Find("Ln "), -1) << StatusPane(2).c_str();
    ScreenshotTo("TW_EDITOR_FOCUS_SCREENSHOT", ".mode.png");
}

// The pixel of the page window's picture at a client point, as 0xRRGGBB.
std::uint32_t PixelAt(CPageWindow& window, int x, int y)
{
    window.Sync();
    return window.GetView().GetBackingStore().Row(y)[x] & 0xFFFFFFu;
}

// View > Background Image (Alt+F11) switches the page's background picture on and off; in the
// raw view the item is greyed and the key does nothing.
TEST_F(EditorFrameMenusFocus, BackgroundImageKeySwitchesThePicture)
{
    wxImage tile(8, 8);
    tile.SetRGB(wxRect(0, 0, 8, 8), 0xC0, 0x20, 0x20);
    ASSERT_TRUE(tile.SaveFile(ToWx(web.web + "tile.png"), wxBITMAP_TYPE_PNG));
    // The page view's host finds the page's pictures beside the page.
    CPageWindow* window = Open("tiled.html", "<html><body background=\"tile.png\" bgcolor=\"#ffffff\"><p>Tiled page"
                                             "</p></body></html>");
    ASSERT_TRUE(window);
    const wxSize size = window->GetClientSize();
    const int x = size.x - 20, y = size.y - 20; // far from the text
    EXPECT_FALSE(GetAppEnvironment().m_bShowBackgroundImage) << "off at start";
    EXPECT_EQ(PixelAt(*window, x, y), 0xFFFFFFu);
    auto checked = [this] {
        wxUpdateUIEvent update(ID_EDITOR_VIEW_BACKGROUND);
        update.SetEventObject(editor);
        editor->ProcessWindowEvent(update);
        return update.GetChecked();
    };
    EXPECT_FALSE(checked());

    KeysLater("alt+F11", 100);
    ASSERT_TRUE(PumpUntil([] { return GetAppEnvironment().m_bShowBackgroundImage; }));
    Settle(200);
    EXPECT_EQ(PixelAt(*window, x, y), 0xC02020u) << "the picture shows";
    EXPECT_TRUE(checked());
    ScreenshotTo("TW_EDITOR_FOCUS_SCREENSHOT", ".background.png");

    KeysLater("alt+F11", 100);
    ASSERT_TRUE(PumpUntil([] { return !GetAppEnvironment().m_bShowBackgroundImage; }));
    Settle(200);
    EXPECT_EQ(PixelAt(*window, x, y), 0xFFFFFFu) << "and goes again";

    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kRawMode));
    EXPECT_FALSE(IsCommandEnabled(editor, ID_EDITOR_VIEW_BACKGROUND));
    KeysLater("alt+F11", 100);
    Settle(800);
    EXPECT_FALSE(GetAppEnvironment().m_bShowBackgroundImage) << "the raw view has no pictures to switch";
}

// File > Print: the menu item and its key Ctrl+P, the Standard bar's button and Print Preview;
// Ctrl+P through the print dialog to a file gives a PDF of the page.
TEST_F(EditorFrameMenusFocus, CtrlPPrintsThePageToAPdfFile)
{
    ASSERT_TRUE(Open("home.html"));
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_TRUE(bar->FindItem(ID_EDITOR_PRINT));
    EXPECT_EQ(bar->FindItem(ID_EDITOR_PRINT)->GetItemLabel(), "&Print...\tCtrl+P");
    ASSERT_TRUE(bar->FindItem(ID_EDITOR_PRINT_PREVIEW));
    EXPECT_TRUE(editor->Bars().GetBar(ID_EDITOR_STANDARD_BAR)->FindTool(ID_EDITOR_PRINT))
        << "the Standard bar's button";
    EXPECT_TRUE(IsCommandEnabled(editor, ID_EDITOR_PRINT));

    // The dialog starts on the file printer, writing a PDF into the test's folder.
    const CString pdf = TempDir() + "printed.pdf";
    wxPrintData& data = PagePrintData();
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    ASSERT_TRUE(native);
    GtkPrintSettings* settings = native->GetPrintConfig();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    const std::string uri = "file://" + std::string(pdf.c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());

    editor->GetPageWindow()->SetFocus();
    KeysLater("ctrl+p", 100);
    // The dialog's default button prints.
    KeysLater("Return", 3000);
    EXPECT_TRUE(PumpUntil(
        [&] { return FileBytes(pdf).rfind("%PDF", 0) == 0 && FileBytes(pdf).find("%%EOF") != std::string::npos; },
        30000))
        << "no PDF at " << pdf.c_str();
    Settle(500);
    EXPECT_GT(FileBytes(pdf).size(), 1000u);

    // Print Preview from the File menu opens the preview window.
    KeysLater("alt+f v");
    wxWindow* preview = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (wxDynamicCast(top, wxPreviewFrame)) preview = top;
        return preview != nullptr;
    }));
    ScreenshotTo("TW_EDITOR_FOCUS_SCREENSHOT", ".preview.png");
    if (preview) preview->Close(true);
    Settle(200);
}

// The File menu lists the recent pages (the last opened first); choosing one by its number opens
// it.
TEST_F(EditorFrameMenusFocus, FileMenuListsTheRecentPagesAndOpensThem)
{
    ASSERT_TRUE(Open("first.html", "<html><body><p>First page</p></body></html>"));
    ASSERT_TRUE(Open("second.html", "<html><body><p>Second page</p></body></html>"));
    CLocalRecentFileList* list = GetAppEnvironment().GetLocalRecentList();
    ASSERT_TRUE(list);
    ASSERT_GE(list->GetCount(), 2);
    wxMenuBar* bar = editor->GetMenuBar();
    for (int i = 0; i < 2; ++i) {
        wxMenuItem* item = bar->FindItem(ID_EDITOR_RECENT_FIRST + i);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(FromWx(item->GetItemLabel()), list->GetMenuText(i)) << i;
    }
    EXPECT_NE(bar->FindItem(ID_EDITOR_RECENT_FIRST)->GetItemLabel().Find("second.html"), wxNOT_FOUND);
    EXPECT_NE(bar->FindItem(ID_EDITOR_RECENT_FIRST + 1)->GetItemLabel().Find("first.html"), wxNOT_FOUND);
    EXPECT_FALSE(bar->FindItem(ID_EDITOR_RECENT_FIRST + list->GetCount())) << "one item per page";

    KeysLater("alt+f 2");
    EXPECT_TRUE(PumpUntil([this] { return editor->Session().GetPathName() == web.web + "first.html"; }));
    // The page opened goes first.
    EXPECT_NE(bar->FindItem(ID_EDITOR_RECENT_FIRST)->GetItemLabel().Find("first.html"), wxNOT_FOUND);
    EXPECT_NE(bar->FindItem(ID_EDITOR_RECENT_FIRST + 1)->GetItemLabel().Find("second.html"), wxNOT_FOUND);
}

// The element a laid-out picture shows.
CHtmlNode* FindPicture(CPageView& view)
{
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (CHtmlNode* e = box->GetElement(); e && e->IsType(ElementType::Image)) return e;
    return nullptr;
}

// Insert > Break... shows the Insert Break menu at the caret: at a picture, Before Image and
// After Image put a line break on that side of it; elsewhere Before List puts one at the caret.
TEST_F(EditorFrameMenusFocus, InsertBreakMenuPutsALineBreakBesideThePicture)
{
    WriteWholeFile(web.web + "pic.gif", FileBytes(FixturePath("addpage/import/images/logo.gif")));
    struct Case
    {
        int item; // of the Insert Break menu, from 0
        bool atPicture;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, "alpha <br><img"},
        {1, true, "pic.gif\"><br> beta"},
        {0, false, "alph<br>a "},
    };
    EXPECT_FALSE(IsCommandEnabled(editor, 40032)) << "Insert New List Item stays greyed";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << (c.atPicture ? " at the picture" : ""));
        CPageWindow* window = Open("pic.html", "<html><body><p>alpha <img src=\"pic.gif\"> beta</p></body></html>");
        ASSERT_TRUE(window);
        CPageView& view = window->GetView();
        if (c.atPicture) {
            CHtmlNode* picture = FindPicture(view);
            ASSERT_TRUE(picture);
            ASSERT_TRUE(view.PlaceCaret(CElementPos(picture, 0)));
        } else {
            const TextSpot spot = FindSpot(view, "alpha", 4);
            ASSERT_TRUE(spot.run);
            ASSERT_TRUE(view.PlaceCaret(CElementPos(spot.run, 4)));
        }
        window->Sync();
        // The menu shows at the caret, its top half-way down the caret; its items are a line of
        // text apart, and the pointer chooses one.
        RECT caret;
        ASSERT_TRUE(view.GetCaretClientRect(caret));
        const wxPoint top = window->ClientToScreen(wxPoint(caret.left, (caret.top + caret.bottom) / 2));
        const wxPoint item(top.x + 50, top.y + 14 + 25 * c.item);
        KeysLater("alt+i k");
        char click[160];
        std::snprintf(click, sizeof click, "(sleep 2; xdotool mousemove %d %d sleep 0.4 click 1) >/dev/null 2>&1 &",
                      item.x, item.y);
        RunCommand(click);
        EXPECT_TRUE(PumpUntil([&] { return editor->Session().IsChanged(); }, 8000)) << "a break went in";
        ASSERT_TRUE(ShowUserResult(editor->Session().Save()));
        const std::string saved = FileBytes(web.web + "pic.html");
        EXPECT_NE(saved.find(c.expected), std::string::npos) << saved;
        ScreenshotTo("TW_EDITOR_FOCUS_SCREENSHOT", ".break.png");
    }
}

// A right press of the pointer on a frame's page text opens the page's menu, whose loop runs until
// the keys choose: they are sent in the background, a little later.
void RightPressAndChoose(CPageWindow* window, const char* keys)
{
    Settle();
    const TextSpot spot = FindSpot(window->GetView(), "frame", 2);
    ASSERT_TRUE(spot.run);
    const wxPoint at = window->ClientToScreen(wxPoint(spot.client.x, spot.client.y));
    char command[256];
    std::snprintf(command, sizeof command, "xdotool mousemove %d %d", at.x, at.y);
    RunCommand(command);
    Settle(300);
    RunCommand("(sleep 0.3; xdotool click 3) >/dev/null 2>&1 &");
    KeysLater(keys, 1800, 250);
}

// A frame's own menu (Properties, Insert, Delete Frame, Modify Size) comes with a right press on
// the frame's page, after the page's own items: Delete Frame chosen there deletes the frame.
class EditorFramesFocus : public FramesWindowTest
{
};

TEST_F(EditorFramesFocus, RightPressInAFramesPageOffersTheFramesMenu)
{
    ASSERT_TRUE(WriteWholeFile(web.web + "left.html", "<html><body><p>Left frame words</p></body></html>"));
    ASSERT_TRUE(WriteWholeFile(web.web + "right.html", "<html><body><p>Right frame words</p></body></html>"));
    NewFrameset("2", true);
    ASSERT_TRUE(designer->IsShown());
    CreateFrame(Top()->GetPanes()[0], "left.html", "left");
    CreateFrame(Top()->GetPanes()[1], "right.html", "right");
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    frame->Raise();
    ASSERT_TRUE(FocusIn(frame));
    CPageWindow* window = designer->GetFrameWindow(Top()->GetPanes()[1]->GetContent());
    ASSERT_TRUE(window);
    // The last item (the frame's menu), into it, down to Delete Frame.
    ASSERT_NO_FATAL_FAILURE(RightPressAndChoose(window, "Up Right Down Down Down Return"));
    EXPECT_TRUE(PumpUntil([this] { return designer->IsShown() && Top()->GetPanes().size() == 1; }, 10000))
        << "Delete Frame deleted the right frame";
    Settle();
    ASSERT_EQ(Top()->GetPanes().size(), 1u);
    EXPECT_EQ(static_cast<CFramePageNode*>(Top()->GetPanes()[0]->GetContent())->GetAttributes().name, "left");
    ScreenshotTo("TW_EDITOR_FOCUS_SCREENSHOT", ".frames.png");
}

} // namespace

namespace {

// Each item of a frame's own menu, chosen after a right press of the pointer on the frame's page,
// does what it says, with text waiting on the clipboard: none of them pastes it.
class FramesMenuFocus : public FramesWindowTest
{
};

TEST_F(FramesMenuFocus, EachItemOfAFramesMenuDoesWhatItSays)
{
    ASSERT_TRUE(WriteWholeFile(web.web + "left.html", "<html><body><p>Left frame words</p></body></html>"));
    ASSERT_TRUE(WriteWholeFile(web.web + "right.html", "<html><body><p>Right frame words</p></body></html>"));
    NewFrameset("2", true);
    CreateFrame(Top()->GetPanes()[0], "left.html", "left");
    CreateFrame(Top()->GetPanes()[1], "right.html", "right");
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    struct Case
    {
        const char* item;
        const char* keys;   // in the page's menu: its last item is the frame's menu
        const char* dialog; // the title of the dialog the item opens, "" for none
        size_t panes;       // after it
    } cases[] = {
        {"Properties...", "Up Right Return", "", 2},
        {"Insert Column Before...", "Up Right Down Return", "Insert Column Before", 3},
        {"Insert Column After...", "Up Right Down Down Return", "Insert Column After", 4},
        {"Modify Size", "Up Right Down Down Down Down Return", "Modify Size", 4},
        {"Delete Frame", "Up Right Down Down Down Return", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject("CLIPBOARD WORDS"));
            wxTheClipboard->Close();
        }
        CFramePageNode* page = nullptr;
        for (CFramePane* each : Top()->GetPanes())
            if (each->GetContent()->GetKind() == CFrameNode::PageKind &&
                static_cast<CFramePageNode*>(each->GetContent())->GetAttributes().name == "right")
                page = static_cast<CFramePageNode*>(each->GetContent());
        ASSERT_TRUE(page);
        const size_t historyBefore = History().GetCount();
        CString opened;
        bool propertiesShown = false;
        if (std::string(c.item) == "Properties...") {
            WhenOpen<CFrameDialog>([&](CFrameDialog* sheet) {
                propertiesShown = true;
                ScreenshotTo("TW_EDITOR_FOCUS_SCREENSHOT", ".frame-properties.png");
                EXPECT_TRUE(Click(sheet, IDCANCEL));
            });
        } else if (*c.dialog) {
            WhenOpen<CFrameInputDlg>([&](CFrameInputDlg* dialog) {
                opened = FromWx(dialog->GetTitle());
                SetEdit(dialog, CFrameInputDlg::IDC_VALUE, "2");
                EXPECT_TRUE(Click(dialog, wxID_OK));
            });
        }
        frame->Raise();
        CPageWindow* window = designer->GetFrameWindow(page);
        ASSERT_TRUE(window);
        ASSERT_NO_FATAL_FAILURE(RightPressAndChoose(window, c.keys));
        if (std::string(c.item) == "Properties...") {
            EXPECT_TRUE(PumpUntil([&] { return propertiesShown; }, 10000)) << "the frame's sheet opened";
        } else if (*c.dialog) {
            EXPECT_TRUE(PumpUntil([&] { return !opened.IsEmpty(); }, 10000)) << "the dialog opened";
            EXPECT_EQ(opened, c.dialog);
        } else {
            EXPECT_TRUE(PumpUntil([&] { return Top()->GetPanes().size() == c.panes; }, 10000));
        }
        Settle();
        EXPECT_EQ(Top()->GetPanes().size(), c.panes);
        if (std::string(c.item) != "Properties...") {
            EXPECT_GT(History().GetCount(), historyBefore) << "the item is one step to undo";
        }
        for (CFramePane* each : Top()->GetPanes())
            if (each->GetContent()->GetKind() == CFrameNode::PageKind) {
                EXPECT_EQ(static_cast<CFramePageNode*>(each->GetContent())->WritePageBytes().find("CLIPBOARD"),
                          std::string::npos)
                    << "nothing was pasted";
            }
    }
}

} // namespace
