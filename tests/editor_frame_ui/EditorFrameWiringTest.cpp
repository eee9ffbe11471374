// The page editor as the program wires it (Go step 4 inside the main frame, on a temporary web):
// the Preview pane keeping the page tree, the main window's title and the Code tab in step with
// the page it shows; Help > Run Designer Tutorial; and the recording folder the tutorial's
// preparation makes current.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/webview.h>
#include <wx/xrc/xmlres.h>

#include "app/AppEnvironment.h"
#include "app/CommandIds.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/Resources.h"
#include "app/ui/WelcomeDlg.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame/TutorialFolder.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes_ui/RawEditView.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/ServerPort.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/ModalScript.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "ui/base/AppShell.h"
#include "view/ui/FormsView.h"

namespace {

// The script of the products page: the Code tab shows it.
const char* const kProductsScript = "<%-- products --%>\n"
                                    "<% list = catalogue() %>\n"
                                    "<% for item in list %>\n"
                                    "<p><%= item.name %></p>\n"
                                    "<% end %>\n";

class EditorFrameWiring : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorWindowTest::SetUp());
        // The products page has a server script beside its page.
        web.products->GetPage()->SetCgiFile("products.quib");
        ASSERT_TRUE(WriteWholeFile(web.web + "products.quib", kProductsScript));
        ASSERT_TRUE(web.tree->SaveIndex().ok());
        GetAppEnvironment().m_serverMode = 0;
        m_cwd = wxGetCwd();
    }
    void TearDown() override
    {
        EditorWindowTest::TearDown();
        GetAppEnvironment().m_serverMode = 0;
        wxSetWorkingDirectory(m_cwd);
    }
    // The editor on the Preview tab, showing the home page chosen in the page tree.
    CEditorFrame* OpenPreview()
    {
        CEditorFrame* editor = OpenEditor();
        if (!editor) return nullptr;
        CSiteTreeCtrl* tree = editor->Panes().GetTree()->TreeCtrl();
        tree->SelectItem(tree->ItemOf(editor->Panes().GetTree()->Model().GetRootItem()));
        Flush();
        editor->Panes().SelectTab(kPanePreview);
        Flush();
        EXPECT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
        EXPECT_TRUE(editor->Panes().GetBrowser());
        SettlePreview(editor);
        return editor->Panes().GetBrowser() ? editor : nullptr;
    }
    // Lets the browser finish the page the switch to the Preview asked for, and the one reload
    // the preview owes it. Each completion selects that page in the tree and follows its script:
    // arriving in the middle of a test's own steps (on a slow machine, at any later yield) it
    // would undo what the test set up. Between the first load and the reload it asks for, the
    // control is briefly not busy; only a load that asked for no further reload ends the wait.
    void SettlePreview(CEditorFrame* editor)
    {
        CBrowserFView* browser = editor->Panes().GetBrowser();
        wxWebView* view = browser ? browser->GetBrowser() : nullptr;
        if (!view || !view->GetParent()) return;
        const CRefreshOnce& refresh = browser->Controls().GetRefreshOnce();
        int reloads = refresh.GetCount();
        int finalLoads = 0;
        // On the parent, so the pane has handled the load (and asked for its reload) first.
        auto onLoaded = [&](wxWebViewEvent& event) {
            event.Skip();
            if (event.GetURL() == kBlankPageUrl) return;
            if (refresh.GetCount() == reloads) ++finalLoads;
            reloads = refresh.GetCount();
        };
        wxWindow* parent = view->GetParent();
        parent->Bind(wxEVT_WEBVIEW_LOADED, onLoaded);
        int quiet = 0;
        for (int i = 0; i < 1500 && quiet < 5; ++i) {
            wxYield();
            Flush();
            const bool settled = finalLoads > 0 && !view->IsBusy() && !refresh.IsPending();
            quiet = settled ? quiet + 1 : 0;
            wxMilliSleep(10);
        }
        parent->Unbind(wxEVT_WEBVIEW_LOADED, onLoaded);
        EXPECT_GE(quiet, 5) << "the preview kept loading";
    }
    // An address of the local server, as the preview reports it.
    static CString Local(const char* path)
    {
        IAppShell* shell = GetAppShell();
        CString port = shell ? shell->GetOpenWeb().portSuffix : CString();
        if (port.IsEmpty()) port = LocalServerPortSuffix();
        return "http://localhost" + port + "/" + path;
    }
    static CString SelectedPageFile(CEditorFrame* editor)
    {
        HSITEITEM item = editor->Panes().GetTree()->Model().GetSelectedItem();
        return item && item->GetPage() ? item->GetPage()->GetHtmlFile() : CString();
    }
    static CString CodeTabText(CEditorFrame* editor)
    {
        return editor->Panes().GetTabCount() > 2 ? FromWx(editor->Panes().GetTabs()->GetPageText(2)) : CString();
    }
    // How the main window's title ends for a page name: " - <web folder> - <name>".
    CString MainTitleEnding(const char* name) const
    {
        return CString(" - ") + RemoveTrailingSlash(web.web) + " - " + name;
    }
    // A tutorial program that notes where it was started and with what.
    CString InstallTutorialProgram() const
    {
        const CString log = web.install + "tutorial.log";
        const CString program = web.install + kTutorialProgram;
        EXPECT_TRUE(
            WriteWholeFile(program, "#!/bin/sh\npwd > '" + log.str() + "'\necho \"$@\" >> '" + log.str() + "'\n"));
        EXPECT_EQ(::chmod(FsPath(program).c_str(), 0755), 0);
        return log;
    }
    static bool WaitForFile(const CString& path)
    {
        for (int i = 0; i < 300; ++i) {
            std::string bytes;
            if (ReadWholeFile(path, bytes) && bytes.find('\n') != bytes.rfind('\n')) return true;
            wxMilliSleep(10);
        }
        return false;
    }
    void RunTutorialCommand(CEditorFrame* editor)
    {
        wxCommandEvent command(wxEVT_MENU, ID_EDITOR_RUN_TUTORIAL);
        editor->ProcessWindowEvent(command);
        Flush();
    }
    // The Welcome dialog's button the user presses.
    static void PressOnWelcome(int button)
    {
        WhenOpen<CWelcomeDlg>([button](CWelcomeDlg* dialog) { EXPECT_TRUE(Click(dialog, button)); });
    }
    // With TW_SCREENSHOT_DIR set, the display as the frame shows it, to that folder, for a look
    // by eye (taken through the display itself, which needs no outside tool).
    void ScreenShot(const char* name)
    {
        const char* dir = std::getenv("TW_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        frame->Raise();
        for (int i = 0; i < 30; ++i) {
            Flush();
            wxYield();
            wxMilliSleep(10);
        }
        const wxRect rect = frame->GetScreenRect();
        wxScreenDC screen;
        wxBitmap shot(rect.width, rect.height);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
        memory.SelectObject(wxNullBitmap);
        EXPECT_TRUE(shot.SaveFile(wxString(dir) + "/" + name, wxBITMAP_TYPE_PNG));
    }

    wxString m_cwd;
};

TEST_F(EditorFrameWiring, PreviewNavigationSelectsThePageTreeEntryAndTitlesTheMainWindow)
{
    CEditorFrame* editor = OpenPreview();
    ASSERT_TRUE(editor);
    CBrowserFView* browser = editor->Panes().GetBrowser();
    ASSERT_EQ(SelectedPageFile(editor), CString("home.html"));
    ASSERT_EQ(editor->Panes().GetTabCount(), 2) << "the home page has no script";

    struct Case
    {
        const char* path;
        const char* selected; // the tree's page afterwards
        int tabs;             // 3: the Code tab is there
        const char* title;    // the name the main window's title ends in
    };
    const Case cases[] = {
        {"products.html", "products.html", 3, "products.html"},
        // The query is not part of the page's name; the title keeps it only up to its last "?".
        {"WIDGETS.HTML?colour=red", "widgets.html", 2, "WIDGETS.HTML"},
        {"shop/about.html", "about.html", 2, "about.html"},
        // A page the web does not have leaves the tree where it was.
        {"elsewhere.html", "about.html", 2, "elsewhere.html"},
    };
    for (const Case& c : cases) {
        const CString address = Local(c.path);
        browser->OnNavigateComplete(address);
        Flush();
        EXPECT_EQ(SelectedPageFile(editor), CString(c.selected)) << c.path;
        EXPECT_EQ(editor->Panes().GetTabCount(), c.tabs) << c.path;
        if (c.tabs == 3) {
            EXPECT_EQ(CodeTabText(editor), CString("Code"));
        }
        const CString title = FromWx(frame->GetTitle());
        const CString ending = MainTitleEnding(c.title);
        EXPECT_EQ(title.Right(ending.GetLength()), ending) << title.c_str();
        EXPECT_EQ(browser->Controls().GetAddress(), address);
        // Selecting the entry for the page shown stays on the preview.
        EXPECT_EQ(editor->Panes().GetCurrentPane(), kPanePreview) << c.path;
        EXPECT_EQ(editor->Panes().GetCurrentTab(), 0) << c.path;
    }
    ScreenShot("editorframe-preview-tree.png");
}

TEST_F(EditorFrameWiring, EnterInTheAddressBoxSelectsThePageTreeEntryAtOnce)
{
    CEditorFrame* editor = OpenPreview();
    ASSERT_TRUE(editor);
    CBrowserFView* browser = editor->Panes().GetBrowser();
    browser->Controls().SetAddress(Local("products.html"));
    browser->OnAddressEnter();
    EXPECT_EQ(SelectedPageFile(editor), CString("products.html"));
    EXPECT_EQ(editor->Panes().GetTabCount(), 3);
    EXPECT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
}

TEST_F(EditorFrameWiring, ScriptDebugAddressShowsTheLineOnTheCodeTab)
{
    CEditorFrame* editor = OpenPreview();
    ASSERT_TRUE(editor);
    CBrowserFView* browser = editor->Panes().GetBrowser();
    // The browser really goes to the products page: a load it still owes would otherwise arrive
    // in the middle of the test's steps and take the tree back to the page it has.
    browser->Controls().SetAddress(Local("products.html"));
    browser->OnAddressEnter();
    SettlePreview(editor);
    ASSERT_EQ(SelectedPageFile(editor), CString("products.html"));
    ASSERT_EQ(editor->Panes().GetTabCount(), 3);
    // Showing and painting the script is no edit: going back to the Preview asks nothing.
    ScriptedMessageBoxes boxes;

    struct Case
    {
        int line;           // in the debug address
        const char* marked; // the whole line the Code pane selects
    };
    // A line before the first or after the last marks the first or the last.
    const Case cases[] = {
        {3, "<% for item in list %>"}, {0, "<%-- products --%>"}, {99, ""}, {2, "<% list = catalogue() %>"}};
    for (const Case& c : cases) {
        if (editor->Panes().GetCurrentPane() != kPanePreview) {
            editor->Panes().SelectTab(kPanePreview);
            Flush();
            browser = editor->Panes().GetBrowser();
            ASSERT_TRUE(browser);
            SettlePreview(editor);
            ASSERT_EQ(SelectedPageFile(editor), CString("products.html"));
        }
        CString debug;
        debug.Format("quib_debug/products.quibX/%d", c.line);
        EXPECT_FALSE(browser->OnBeforeNavigate(Local(debug))) << "the debug address is not shown";
        Flush();
        EXPECT_EQ(editor->Panes().GetCurrentPane(), kPaneCode) << c.line;
        EXPECT_EQ(editor->Panes().GetCurrentTab(), 2) << c.line;
        CRawEditView1* raw = editor->Panes().GetRawView();
        ASSERT_TRUE(raw);
        EXPECT_TRUE(raw->IsShown());
        wxStyledTextCtrl* text = raw->GetTextCtrl();
        EXPECT_NE(FromWx(text->GetText()).Find("catalogue()"), -1) << "the page's script is shown";
        const int line = text->LineFromPosition(text->GetSelectionStart());
        EXPECT_EQ(FromWx(text->GetSelectedText()), CString(c.marked)) << c.line;
        EXPECT_EQ(FromWx(text->GetLine(line)).Left(static_cast<int>(strlen(c.marked))), CString(c.marked));
        if (c.line == 99) {
            EXPECT_EQ(line, text->GetLineCount() - 1);
        }
        // The pane paints as the program's own event loop would have it; the status bar then
        // tells where the caret is, at the end of the marked line (the control reports the
        // selection from inside its painting, and colours the text then, which is no edit).
        // A loaded machine may take a while to paint; wait for it rather than for a fixed time.
        // Other tests' windows share the display: one on top would keep the pane from painting.
        frame->Raise();
        CString where;
        where.Format("Ln %d, col %d", line + 1, static_cast<int>(strlen(c.marked)) + 1);
        PumpUntil([&] { return FromWx(frame->GetStatusBar()->GetStatusText(2)) == where; }, 5000);
        EXPECT_EQ(FromWx(frame->GetStatusBar()->GetStatusText(2)), where) << c.line;
    }
    for (const auto& shown : boxes.Shown())
        ADD_FAILURE() << "asked: " << shown.text.c_str();
    ScreenShot("editorframe-debug-line.png");
}

TEST_F(EditorFrameWiring, ScriptDebugAddressWithoutACodeTabStaysOnThePreview)
{
    CEditorFrame* editor = OpenPreview();
    ASSERT_TRUE(editor);
    CBrowserFView* browser = editor->Panes().GetBrowser();
    ASSERT_EQ(editor->Panes().GetTabCount(), 2);
    EXPECT_FALSE(browser->OnBeforeNavigate(Local("quib_debug/home.quibX/4")));
    Flush();
    EXPECT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
    EXPECT_EQ(editor->Panes().GetCurrentTab(), 0);
    EXPECT_EQ(editor->Panes().GetTabCount(), 2);
    EXPECT_TRUE(editor->Panes().GetBrowser()->IsShown());
    EXPECT_EQ(SelectedPageFile(editor), CString("home.html"));
}

TEST_F(EditorFrameWiring, RunDesignerTutorialOpensANewPageAndStartsTheTutorial)
{
    const CString log = InstallTutorialProgram();
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "home.html"));
    editor->GetPageWindow()->GetView().OnChar('Q');
    ASSERT_TRUE(editor->Session().IsChanged());

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO); // keep the file as it is
    PressOnWelcome(IDC_WELCOME_TUTORIAL);
    RunTutorialCommand(editor);
    ASSERT_EQ(boxes.Shown().size(), 1u) << "only the save question";
    EXPECT_NE(boxes.Shown()[0].text.Find("Save Changes"), -1) << boxes.Shown()[0].text.c_str();
    EXPECT_EQ(editor->GetTitle(), "Untitled");
    EXPECT_FALSE(editor->Session().IsChanged());
    EXPECT_EQ(FileBytes(web.web + "home.html").find('Q'), std::string::npos);

    ASSERT_TRUE(WaitForFile(log)) << "the tutorial program ran";
    const CString ran = CString(FileBytes(log).c_str());
    EXPECT_EQ(ran, RemoveTrailingSlash(web.install) + "\nDURARIR.INI\n");
    ScreenShot("editorframe-tutorial.png");
}

TEST_F(EditorFrameWiring, RunDesignerTutorialTakesTheScriptOfTheServerMode)
{
    struct Case
    {
        int serverMode;
        bool remote;
        const char* script;
    };
    const Case cases[] = {
        {0, false, "DURARIR.INI"}, {0, true, "DURARIR.INI"}, {1, false, "LTUTOR.INI"}, {1, true, "RTUTOR.INI"}};
    for (const Case& c : cases)
        EXPECT_EQ(TutorialScriptFor(c.serverMode, c.remote), CString(c.script)) << c.serverMode << c.remote;

    // A session on the local server, through the whole command.
    const CString log = InstallTutorialProgram();
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    GetAppEnvironment().m_serverMode = 1;
    PressOnWelcome(IDC_WELCOME_TUTORIAL);
    RunTutorialCommand(editor);
    ASSERT_TRUE(WaitForFile(log));
    EXPECT_EQ(CString(FileBytes(log).c_str()), RemoveTrailingSlash(web.install) + "\nLTUTOR.INI\n");
}

TEST_F(EditorFrameWiring, RunDesignerTutorialStopsWhereTheUserOrTheInstallationStopsIt)
{
    struct Case
    {
        const char* what;
        int button;        // on the Welcome dialog
        int saveAnswer;    // 0: no save question (the page is unchanged)
        bool programThere; // the tutorial program is installed
        bool newPage;      // a new page replaced the open one
        bool notInstalled; // the user was told the tutorial is not installed
    };
    const Case cases[] = {
        {"OK on the Welcome dialog", wxID_OK, 0, true, false, false},
        {"Cancel on the save question", IDC_WELCOME_TUTORIAL, IDCANCEL, true, false, false},
        {"no tutorial program", IDC_WELCOME_TUTORIAL, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString program = web.install + kTutorialProgram;
        RemoveFile(program);
        RemoveFile(web.install + "tutorial.log");
        if (c.programThere) InstallTutorialProgram();
        CEditorFrame* editor = CEditorFrame::GetActive() ? CEditorFrame::GetActive() : OpenEditor();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "about.html"));
        if (c.saveAnswer) editor->GetPageWindow()->GetView().OnChar('Q');

        ScriptedMessageBoxes boxes;
        if (c.saveAnswer) boxes.Answer(c.saveAnswer);
        if (c.notInstalled) boxes.Answer(IDOK);
        PressOnWelcome(c.button);
        RunTutorialCommand(editor);

        EXPECT_EQ(editor->GetTitle() == "Untitled", c.newPage) << editor->GetTitle();
        EXPECT_EQ(editor->Session().GetPathName() == web.web + "about.html", !c.newPage);
        // An installed program that was started writes its log within the time the started
        // cases wait for it: that long without one, and it was not started.
        EXPECT_FALSE(c.programThere ? WaitForFile(web.install + "tutorial.log")
                                    : FileExists(web.install + "tutorial.log"))
            << "the tutorial did not run";
        const CString last = boxes.Shown().empty() ? CString() : boxes.Shown().back().text;
        EXPECT_EQ(last.Find("The designer tutorial is not installed."), c.notInstalled ? 0 : -1) << last.c_str();
        if (c.notInstalled) {
            EXPECT_NE(last.Find(web.install), -1) << "the message names the folder";
        }
        // Back to an unchanged page for the next case.
        editor->Session().ClosePage();
    }
}

TEST_F(EditorFrameWiring, ClearDesktopMakesTheRecordingFolderCurrent)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString programFolder = RemoveTrailingSlash(FolderOf(FromWx(wxStandardPaths::Get().GetExecutablePath())));
    const CString recordings = TempDir() + "recordings";
    ASSERT_TRUE(CreateFolder(recordings));
    const CString settings = web.install + kTutorialSettingsFile;

    struct Case
    {
        const char* what;
        const char* recDir; // null: no settings file
        CString expected;
    };
    const Case cases[] = {
        {"no settings file", nullptr, programFolder},
        {"settings naming a folder", recordings.c_str(), recordings},
        {"an empty value", "", programFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFile(settings);
        if (c.recDir) {
            ASSERT_TRUE(WriteWholeFile(settings, (CString("[TUTORIAL-HEADER]\r\nRECDIR=") + c.recDir + "\r\n").str()));
        }
        wxSetWorkingDirectory(m_cwd);
        ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "home.html"));
        EXPECT_EQ(editor->ClearDesktop(0), 1);
        EXPECT_EQ(RemoveTrailingSlash(FromWx(wxGetCwd())), RemoveTrailingSlash(c.expected));
    }

    // Resetting the bars only leaves the current folder alone.
    wxSetWorkingDirectory(m_cwd);
    EXPECT_EQ(editor->ClearDesktop(1), 1);
    EXPECT_EQ(wxGetCwd(), m_cwd);
}

class EditorFrameTutorialFolder : public TwTest
{
};

TEST_F(EditorFrameTutorialFolder, SettingsNameTheFolderElseTheProgramsFolder)
{
    const CString file = TempDir() + "DURARIR.INI";
    const std::string longest(kMaxRecordingFolder, 'r');
    struct Case
    {
        const char* what;
        std::string contents; // empty: no file
        CString expected;
    };
    const Case cases[] = {
        {"no file", "", "/opt/tradewyn/"},
        {"another section", "[OTHER]\r\nRECDIR=/srv/rec\r\n", "/opt/tradewyn/"},
        {"a folder", "[TUTORIAL-HEADER]\r\nRECDIR=/srv/rec\r\n", "/srv/rec"},
        {"a Windows folder", "[tutorial-header]\r\nrecdir=C:\\Rec\\One\r\n", "C:/Rec/One"},
        {"too long", "[TUTORIAL-HEADER]\r\nRECDIR=/" + longest + "\r\n", CString(("/" + longest.substr(1)).c_str())},
    };
    for (const Case& c : cases) {
        RemoveFile(file);
        if (!c.contents.empty()) {
            ASSERT_TRUE(WriteWholeFile(file, c.contents));
        }
        EXPECT_EQ(TutorialRecordingFolder("/opt/tradewyn/", file), c.expected) << c.what;
    }
}

} // namespace
