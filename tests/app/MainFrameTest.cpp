#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <wx/docview.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/webview.h>
#include <wx/xrc/xmlres.h>

#include "app/CommandIds.h"
#include "app/DocumentClose.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ImageButton.h"
#include "app/ui/MaxMDIChild.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/MosswickDoc.h"
#include "app/ui/MultiDocTemplate.h"
#include "app/ui/Resources.h"
#include "app/ui/StartupSplashWnd.h"
#include "app/ui/WebCommands.h"
#include "app/ui/WelcomeDlg.h"
#include "platform/core/Profile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"

namespace {

int g_applies = 0;

// A site designer as far as closing its document is concerned.
class FakeDesignerView : public wxView, public ISiteDesignerClose
{
public:
    bool OnCreate(wxDocument* doc, long) override
    {
        wxFrame* frame = CMultiDocTemplate::CreateFrameFor(doc, this);
        if (!frame) return false;
        SetFrame(frame);
        frame->Show();
        s_last = this;
        return true;
    }
    bool OnClose(bool deleteWindow) override
    {
        if (!wxView::OnClose(deleteWindow)) return false;
        if (deleteWindow && GetFrame()) {
            GetFrame()->Destroy();
            SetFrame(nullptr);
        }
        if (s_last == this) s_last = nullptr;
        return true;
    }
    void OnDraw(wxDC*) override {}
    bool IsTreeModified() const override { return modified; }
    bool IsApplyPending() const override { return false; }
    void ClearApplyPending() override {}
    void ApplyStyleSheet(BOOL, BOOL) override { ++g_applies; }

    bool modified = false;
    static FakeDesignerView* s_last;

private:
    wxDECLARE_DYNAMIC_CLASS(FakeDesignerView);
};

FakeDesignerView* FakeDesignerView::s_last = nullptr;
wxIMPLEMENT_DYNAMIC_CLASS(FakeDesignerView, wxView);

// A page with unsaved changes whose close question the user answers as `s_answer` says.
class FakeEditedPage : public wxDocument
{
public:
    bool OnSaveModified() override
    {
        ++s_questions;
        return s_answer;
    }
    static bool s_answer;
    static int s_questions;

private:
    wxDECLARE_DYNAMIC_CLASS(FakeEditedPage);
};

bool FakeEditedPage::s_answer = true;
int FakeEditedPage::s_questions = 0;
wxIMPLEMENT_DYNAMIC_CLASS(FakeEditedPage, wxDocument);

class AppMainFrame : public AppWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppWindowTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenMainFrame());
    }
};

} // namespace

TEST_F(AppMainFrame, GoMenuToolBarStatusPanesAndProgress)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar);
    const int go = bar->FindMenu("Go");
    ASSERT_NE(go, wxNOT_FOUND);
    wxMenu* menu = bar->GetMenu(go);
    const int goIds[] = {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB, ID_GO_DEFINE_DATA, ID_GO_PREVIEW_WEB, ID_GO_PUBLISH_WEB};
    const char* const labels[] = {"1. Select Style", "2. Build Web", "3. Define Data...", "4. Preview Web",
                                  "5. Publish Web..."};
    ASSERT_EQ(menu->GetMenuItemCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), goIds[i]);
        EXPECT_EQ(item->GetItemLabelText(), labels[i]);
    }
    EXPECT_TRUE(bar->FindItem(ID_APP_ABOUT));
    EXPECT_TRUE(bar->FindItem(ID_HELP_QUICK_TOUR));

    wxToolBar* tools = frame->GetToolBar();
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->GetId(), ID_VIEW_TOOLBAR);
    const int toolIds[] = {ID_FILE_NEW_WEB,   ID_FILE_OPEN_WEB,  ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB,
                           ID_GO_DEFINE_DATA, ID_GO_PREVIEW_WEB, ID_GO_PUBLISH_WEB,  ID_HELP_FINDER};
    std::vector<int> found;
    for (size_t i = 0; i < tools->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
        if (!tool->IsSeparator()) found.push_back(tool->GetId());
    }
    EXPECT_EQ(found, std::vector<int>(std::begin(toolIds), std::end(toolIds)));

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetId(), ID_VIEW_STATUS_BAR);
    EXPECT_EQ(status->GetFieldsCount(), 6);
    EXPECT_EQ(status->GetStatusText(0), "Ready");

    // The gauge is made by the first long operation that uses it; hiding it before then makes
    // none.
    EXPECT_FALSE(frame->GetProgressCtrl());
    frame->ShowProgress(FALSE);
    EXPECT_FALSE(frame->GetProgressCtrl());
    frame->ShowProgress(TRUE);
    wxGauge* gauge = frame->GetProgressCtrl();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->GetId(), IDC_PROGRESS);
    EXPECT_EQ(gauge->GetParent(), status);
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_TRUE(gauge->IsShown());
    frame->StepProgress();
    frame->StepProgress();
    EXPECT_EQ(gauge->GetValue(), 20);
    frame->ShowProgress(FALSE);
    EXPECT_FALSE(gauge->IsShown());

    EXPECT_EQ(frame->SetStatusMessage("Generating pages"), 1);
    EXPECT_EQ(status->GetStatusText(0), "Generating pages");
}

using SpeedMainFrame = AppMainFrame;

// The status bar's panes are as wide as their texts measured through a device context in the
// status bar's font, plus the margin. (The status bar's own text measure gives the same widths
// without a device context, but the frame's first drawing then makes the drawing set-up that the
// device context made before the window was shown, and is the later for it.)
TEST_F(SpeedMainFrame, StatusPanesAreAsWideAsTheirTextsDrawn)
{
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_TRUE(status);
    ASSERT_EQ(status->GetFieldsCount(), 6);
    wxClientDC dc(frame);
    dc.SetFont(status->GetFont());
    const auto width = [&dc](const wxString& text) { return dc.GetTextExtent(text).GetWidth() + 12; };
    const wxString fontSize = ToWx(LoadResString(ID_INDICATOR_FONT_SIZE)) + ":3";
    const int expected[6] = {-1,           width("Mode:WYSIWYG"), std::max(width(fontSize), width("Ln 00000, Col 000")),
                             width("CAP"), width("NUM"),          width("SCRL")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(status->GetStatusWidth(i), expected[i]) << "pane " << i;
    // Real text was measured: the widest indicator text is wider than the margin alone.
    EXPECT_GT(status->GetStatusWidth(2), 12 + 40);
}

TEST_F(AppMainFrame, TitlesAndDisabledGoButtons)
{
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    app->m_webFolder = TempDir() + "shop/";
    frame->UpdateTitle("page.html?x=1");
    EXPECT_EQ(FromWx(frame->GetTitle()), CString("Tradewyn - ") + TempDir() + "shop - page.html");
    frame->SetTitleText("Select Style");
    EXPECT_EQ(frame->GetTitle(), "Tradewyn - Select Style");
    // Closing the web leaves a title that names no web.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        frame->ShowWebInTitle(app->m_webFolder);
        EXPECT_EQ(FromWx(frame->GetTitle()), CString("Tradewyn - ") + TempDir() + "shop");
        EXPECT_TRUE(CloseOpenWeb(*app));
        EXPECT_EQ(frame->GetTitle(), "Tradewyn");
    }
    app->m_webFolder.Empty();

    wxToolBar* tools = frame->GetToolBar();
    for (int id : {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB})
        tools->EnableTool(id, true);
    frame->DisableGoButtons();
    for (int id : {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB, ID_GO_DEFINE_DATA, ID_GO_PREVIEW_WEB, ID_GO_PUBLISH_WEB})
        EXPECT_FALSE(tools->GetToolEnabled(id)) << id;
}

// A step's tab names the open web (a document of its own has no name); once no page is shown any
// more, the main window's title names the web alone.
TEST_F(AppMainFrame, StepTabNamesTheWebAndTheTitleDropsThePage)
{
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    app->m_webFolder = TempDir() + "UntitledWeb1/";
    auto* designer = new CMultiDocTemplate(manager, IDR_SITE_DESIGNER, wxString(), wxCLASSINFO(CMosswickDoc),
                                           wxCLASSINFO(CMaxMDIChild), wxCLASSINFO(FakeDesignerView));
    ASSERT_TRUE(designer->OpenNewDocument());
    ASSERT_TRUE(FakeDesignerView::s_last);
    auto* tab = wxDynamicCast(FakeDesignerView::s_last->GetFrame(), wxFrame);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetTitle(), "UntitledWeb1");
    frame->CloseAllDocuments();
    Flush();

    frame->UpdateTitle("home.html");
    EXPECT_EQ(FromWx(frame->GetTitle()), CString("Tradewyn - ") + TempDir() + "UntitledWeb1 - home.html");
    frame->UpdateTitle(CString());
    EXPECT_EQ(FromWx(frame->GetTitle()), CString("Tradewyn - ") + TempDir() + "UntitledWeb1");
    app->m_webFolder.Empty();
}

TEST_F(AppMainFrame, DesignerClosesRegenerateOnlyWhenChangedAndNotWhileTheProgramCloses)
{
    auto* designer = new CMultiDocTemplate(manager, IDR_SITE_DESIGNER, wxString(), wxCLASSINFO(CMosswickDoc),
                                           wxCLASSINFO(CMaxMDIChild), wxCLASSINFO(FakeDesignerView));
    g_applies = 0;

    // Leaving the step after a change regenerates once.
    ASSERT_TRUE(designer->OpenNewDocument());
    ASSERT_TRUE(FakeDesignerView::s_last);
    EXPECT_TRUE(FakeDesignerView::s_last->GetFrame()->IsKindOf(wxCLASSINFO(CMaxMDIChild)));
    FakeDesignerView::s_last->modified = true;
    frame->CloseAllDocuments();
    Flush();
    EXPECT_EQ(g_applies, 1);
    EXPECT_TRUE(manager->GetDocuments().empty());

    // Without a change nothing is regenerated.
    ASSERT_TRUE(designer->OpenNewDocument());
    frame->CloseAllDocuments();
    Flush();
    EXPECT_EQ(g_applies, 1);

    // Closing the main window leaves a changed tree alone.
    ASSERT_TRUE(designer->OpenNewDocument());
    FakeDesignerView::s_last->modified = true;
    EXPECT_FALSE(frame->IsClosing());
    EXPECT_TRUE(frame->Close(false));
    EXPECT_TRUE(frame->IsClosing());
    Flush();
    EXPECT_EQ(g_applies, 1);
    EXPECT_TRUE(manager->GetDocuments().empty());
    frame = nullptr;
}

TEST_F(AppMainFrame, GoStepsStopWhenThePagesCloseQuestionIsCancelled)
{
    auto* pages = new CMultiDocTemplate(manager, IDR_SITE_DESIGNER, wxString(), wxCLASSINFO(FakeEditedPage),
                                        wxCLASSINFO(CMaxMDIChild), wxCLASSINFO(FakeDesignerView));
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    app->m_webFolder = TempDir() + "shop/";
    FakeEditedPage::s_questions = 0;
    ASSERT_TRUE(pages->OpenNewDocument());

    // Cancel keeps the page open, whichever step or web command was asked for.
    FakeEditedPage::s_answer = false;
    wxCommandEvent event(wxEVT_MENU);
    frame->OnGoBuildWeb(event);
    frame->OnGoPublishWeb(event);
    EXPECT_FALSE(frame->CloseAllDocuments());
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK); // "Do you want to close ...?"
        EXPECT_FALSE(CloseOpenWeb(*app));
    }
    Flush();
    EXPECT_EQ(FakeEditedPage::s_questions, 4);
    EXPECT_EQ(manager->GetDocuments().size(), 1u);
    EXPECT_EQ(app->m_webFolder, TempDir() + "shop/"); // the web stays open with its page

    // Yes or No closes it.
    FakeEditedPage::s_answer = true;
    EXPECT_TRUE(frame->CloseAllDocuments());
    Flush();
    EXPECT_TRUE(manager->GetDocuments().empty());
    app->m_webFolder.Empty();
}

TEST_F(AppMainFrame, SplashShowsOnceAndTheFirstKeyHidesItAndIsEaten)
{
    CStartupSplashWnd::EnableSplashScreen(FALSE);
    CStartupSplashWnd::ShowSplashScreen(frame);
    EXPECT_FALSE(CStartupSplashWnd::GetSplash());

    CStartupSplashWnd::EnableSplashScreen(TRUE);
    CStartupSplashWnd::ShowSplashScreen(frame);
    CStartupSplashWnd* splash = CStartupSplashWnd::GetSplash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(wxXmlResource::Get()->LoadBitmap("IDB_102").GetSize(), wxSize(480, 300));
    EXPECT_TRUE(splash->IsShown());
    Flush();
    EXPECT_EQ(splash->GetSize(), wxSize(480, 300));
    EXPECT_EQ(splash->GetClientSize(), wxSize(480, 300));
    CStartupSplashWnd::ShowSplashScreen(frame); // at most one
    EXPECT_EQ(CStartupSplashWnd::GetSplash(), splash);

    wxMouseEvent move(wxEVT_MOTION);
    EXPECT_FALSE(CStartupSplashWnd::PreTranslateAppMessage(move));
    wxKeyEvent key(wxEVT_KEY_DOWN);
    EXPECT_TRUE(CStartupSplashWnd::PreTranslateAppMessage(key));
    EXPECT_FALSE(CStartupSplashWnd::GetSplash());
    // Once it is gone, input goes where it was meant to.
    wxKeyEvent next(wxEVT_KEY_DOWN);
    EXPECT_FALSE(CStartupSplashWnd::PreTranslateAppMessage(next));
    CStartupSplashWnd::EnableSplashScreen(FALSE);
    Flush();
}

TEST_F(AppMainFrame, HelpRequestsOpenTheTopicExceptOverTheProgramsMessageBoxes)
{
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    // The desktop's opener, as for a user other than root.
    const bool helpInOwnWindow = app->m_bHelpInOwnWindow;
    app->m_bHelpInOwnWindow = false;
    app->m_installFolder = TempDir() + "inst/";
    WriteTempFile("inst/server/help/topic1.html", "<html>Quick Tour</html>");
    WriteTempFile("inst/server/help/index.html", "<html>Contents</html>");
    std::vector<CString> opened;
    HelpOpener previous = SetHelpOpener([&](const CString& page) {
        opened.push_back(FileNameOf(page));
        return true;
    });

    app->WinHelp(1, 1);
    app->WinHelp(2023, 1); // no page of its own: the contents
    EXPECT_EQ(opened, (std::vector<CString>{"topic1.html", "index.html"}));

    // F1 pressed while one of the program's message boxes is up.
    MessageBoxHandler old = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        app->WinHelp(1, 1);
        return IDOK;
    });
    AfxMessageBox("Something happened.");
    SetMessageBoxHandler(old);
    EXPECT_EQ(opened.size(), 2u);

    // A browser that cannot be started is reported, and so is missing help.
    SetHelpOpener([](const CString&) { return false; });
    for (const CString& folder : {app->m_installFolder, TempDir() + "nowhere/"}) {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        app->WinHelp(1, 1);
        ASSERT_EQ(boxes.Texts().size(), 1u) << folder.c_str();
        EXPECT_EQ(boxes.Texts()[0].Find("The help could not be shown"), 0);
        app->m_installFolder = TempDir() + "nowhere/";
    }

    SetHelpOpener(previous);
    app->m_installFolder.Empty();
    app->m_bHelpInOwnWindow = helpInOwnWindow;
}

// The desktop's opener still at work when its wait ends is taken as started; when it then gives
// up (xdg-open ends with 4 when the browser refuses to start), the user is told all the same.
TEST_F(AppMainFrame, AnOpenerThatGivesUpAfterItsWaitIsReported)
{
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    // The desktop's opener, as for a user other than root.
    const bool helpInOwnWindow = app->m_bHelpInOwnWindow;
    app->m_bHelpInOwnWindow = false;
    app->m_installFolder = TempDir() + "inst/";
    WriteTempFile("inst/server/help/topic1.html", "<html>Quick Tour</html>");
    WriteTempFile("bin/xdg-open", "#!/bin/sh\nsleep 3\nexit 4\n");
    ASSERT_EQ(::chmod(FsPath(TempDir() + "bin/xdg-open").c_str(), 0755), 0);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (FsPath(TempDir() + "bin") + ":" + path).c_str(), 1);
    // The opener the program starts with (tests put back what they replace).
    HelpOpener standard = SetHelpOpener({});
    SetHelpOpener(standard);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    app->WinHelp(1, 1);
    EXPECT_TRUE(boxes.Texts().empty()) << "still at work when the wait ended";
    EXPECT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }, 20000)) << "the failure was reported";
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Find("The help could not be shown"), 0);
    app->m_installFolder.Empty();
    app->m_bHelpInOwnWindow = helpInOwnWindow;
}

// The web browser control among the window's children, or null.
static wxWebView* FindWebView(wxWindow* window)
{
    if (auto* view = wxDynamicCast(window, wxWebView)) return view;
    for (wxWindow* child : window->GetChildren())
        if (wxWebView* view = FindWebView(child)) return view;
    return nullptr;
}

// Run as root, the desktop's browsers refuse to start: the help (the first run's tour, topic 1)
// shows in the program's own help window, and no box says it could not be shown.
TEST_F(AppMainFrame, RunAsRootTheHelpShowsInTheProgramsOwnWindow)
{
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->m_bHelpInOwnWindow, ::geteuid() == 0) << "chosen for the root user alone";
    const bool helpInOwnWindow = app->m_bHelpInOwnWindow;
    app->m_bHelpInOwnWindow = true;
    app->m_installFolder = TempDir() + "inst/";
    WriteTempFile("inst/server/help/topic1.html",
                  "<html><head><title>Quick Tour</title></head><body><h1>Quick Tour</h1></body></html>");
    int desktop = 0;
    HelpOpener previous = SetHelpOpener([&](const CString&) {
        ++desktop;
        return false;
    });
    ScriptedMessageBoxes boxes;
    app->ShowHelpTopic(1, app->m_installFolder);
    EXPECT_EQ(desktop, 0) << "the desktop's browser was not asked";
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0].c_str();
    wxFrame* help = GetHelpWindow();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->IsShown());
    CString page;
    ASSERT_TRUE(ResolvePath(TempDir() + "inst/server/help/topic1.html", page));
    EXPECT_EQ(GetHelpWindowAddress(), "file://" + page);
    wxWebView* view = FindWebView(help);
    ASSERT_TRUE(view) << "the browser engine shows the page";
    EXPECT_TRUE(PumpUntil([&] { return !view->IsBusy() && view->GetCurrentTitle() == "Quick Tour"; }, 30000))
        << FromWx(view->GetCurrentURL()).c_str();
    ScreenshotTo("TW_HELP_SCREENSHOT");
    help->Close();
    Flush();
    EXPECT_EQ(GetHelpWindow(), nullptr);
    SetHelpOpener(previous);
    app->m_installFolder.Empty();
    app->m_bHelpInOwnWindow = helpInOwnWindow;
}

TEST_F(AppMainFrame, WelcomeDialogKeepsItsStartupChoice)
{
    const CString picture = SourceDir() + "res/bitmaps/twsplash.bmp";
    {
        // "SPLASH" missing: the box is ticked; unticking and OK writes "0".
        CWelcomeDlg dialog(frame, picture);
        EXPECT_TRUE(dialog.HasPicture());
        ASSERT_TRUE(dialog.GetStartupCheck());
        EXPECT_TRUE(dialog.GetStartupCheck()->GetValue());
        dialog.GetStartupCheck()->SetValue(false);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.OnOK(ok);
        EXPECT_EQ(GetPrivateProfileCString("Stavemark", "SPLASH", "", WelcomeSettingsFile()), "0");
        EXPECT_FALSE(ReadShowWelcomeAtStartup());
    }
    {
        // Tutorial leaves "SPLASH" as it was.
        CWelcomeDlg dialog(frame, picture);
        EXPECT_FALSE(dialog.GetStartupCheck()->GetValue());
        dialog.GetStartupCheck()->SetValue(true);
        wxCommandEvent tutorial(wxEVT_BUTTON, IDC_WELCOME_TUTORIAL);
        dialog.OnTutorial(tutorial);
        EXPECT_TRUE(dialog.m_tutorialChosen);
        EXPECT_EQ(GetPrivateProfileCString("Stavemark", "SPLASH", "", WelcomeSettingsFile()), "0");
    }
    {
        // A missing or non-bitmap picture file: no picture.
        CWelcomeDlg missing(frame, TempDir() + "missing.bmp");
        EXPECT_FALSE(missing.HasPicture());
        CWelcomeDlg notBm(frame, WriteTempFile("fake.bmp", "GIF89a not a bitmap at all, not at all"));
        EXPECT_FALSE(notBm.HasPicture());
    }
}

TEST(AppImageButtonFace, PictureByState)
{
    const struct
    {
        bool pressed, hasSelected, focused, hasFocus, disabled, hasDisabled;
        ImageButtonFace face;
    } cases[] = {
        {true, true, true, true, false, false, ImageButtonFace::Selected},
        {true, false, true, true, false, false, ImageButtonFace::Focus},
        {false, true, true, true, false, false, ImageButtonFace::Focus},
        {false, false, true, false, true, true, ImageButtonFace::Disabled},
        {false, false, false, false, true, false, ImageButtonFace::Normal},
        {false, false, false, false, false, false, ImageButtonFace::Normal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseImageButtonFace(c.pressed, c.hasSelected, c.focused, c.hasFocus, c.disabled, c.hasDisabled),
                  c.face);
}

TEST_F(AppMainFrame, ImageButtonGroupSelectsOneAndRepaintsOnlyWhatChanged)
{
    wxDialog dialog(frame, wxID_ANY, "Buttons");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (int id : {2101, 2102, 2103})
        sizer->Add(new wxButton(&dialog, id, "Pick", wxDefaultPosition, wxSize(60, 40)));
    dialog.SetSizerAndFit(sizer);
    const wxSize controlSize = Control<wxWindow>(&dialog, 2102)->GetSize();

    CImageButtonGroup group;
    const int ids[] = {2101, 2102, 2103};
    group.CreateButtons(ids, 3, &dialog);
    ASSERT_EQ(group.GetCount(), 3u);
    CImageButton* a = group.Find(2101);
    CImageButton* b = group.Find(2102);
    CImageButton* c = group.Find(2103);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(dialog.FindWindow(2102), b);
    EXPECT_EQ(b->GetSize(), controlSize);

    group.SelectButton(2102);
    EXPECT_TRUE(b->IsSelectedButton());
    EXPECT_FALSE(a->IsSelectedButton());
    EXPECT_EQ(a->GetRepaintCount() + b->GetRepaintCount() + c->GetRepaintCount(), 1);

    // Selecting the already selected button repaints nothing.
    group.SelectButton(2102);
    EXPECT_EQ(a->GetRepaintCount() + b->GetRepaintCount() + c->GetRepaintCount(), 1);

    group.SelectButton(2103);
    EXPECT_TRUE(c->IsSelectedButton());
    EXPECT_FALSE(b->IsSelectedButton());
    EXPECT_EQ(b->GetRepaintCount(), 2);
    EXPECT_EQ(c->GetRepaintCount(), 1);
    EXPECT_EQ(a->GetRepaintCount(), 0);
}

TEST_F(AppMainFrame, BitmapResourcesByNumber)
{
    EXPECT_EQ(LoadBitmapResourceById(102).GetSize(), wxSize(480, 300));
    EXPECT_FALSE(LoadBitmapResourceById(65000).IsOk());
}
