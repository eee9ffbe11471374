// What the start leaves until the main window has first been drawn: the steps wait for that
// window's paint (not another window's), run once each and in order, and are dropped with the
// object that holds them. The program's own start hands its splash picture, its local server
// and its first-run tour to them.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "app/ui/AfterFirstPaint.h"
#include "app/InstallFolder.h"
#include "app/LocalServerProcess.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/StartupSplashWnd.h"
#include "app/FirstRunHelp.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/PumpUntil.h"
#include "tests/app/StandInServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"

namespace {

class SpeedAfterFirstPaint : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(AppTestReady()) << "wx did not start";
    }
    void TearDown() override
    {
        for (wxFrame* frame : frames)
            frame->Destroy();
        FlushQueued();
        TwTest::TearDown();
    }
    wxFrame* NewFrame(const char* title)
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(10, 10), wxSize(300, 200));
        frames.push_back(frame);
        return frame;
    }
    // Handles what is queued several times over, as the event loop would in a moment.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->Yield(true);
            FlushQueued();
        }
    }
    std::vector<wxFrame*> frames;
};

} // namespace

TEST_F(SpeedAfterFirstPaint, StepsRunOnceInOrderJustAfterTheWindowsFirstPaint)
{
    wxFrame* frame = NewFrame("Watched");
    CAfterFirstPaint after(frame);
    std::vector<std::string> ran;
    after.Add([&] { ran.push_back("first"); });
    after.Add([&] { ran.push_back("second"); });

    // Nothing is drawn while the window is hidden, so nothing runs.
    Settle();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(after.HasPainted());
    EXPECT_EQ(after.Waiting(), 2u);

    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return !ran.empty(); }, 5000)) << "the window was never drawn";
    EXPECT_TRUE(after.HasPainted());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(after.Waiting(), 0u);

    // Later paints run nothing again.
    frame->Refresh();
    frame->Update();
    Settle();
    EXPECT_EQ(ran.size(), 2u);

    // A step added once the paint is past runs from the event loop, not inside Add.
    after.Add([&] { ran.push_back("late"); });
    EXPECT_EQ(ran.size(), 2u);
    Settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(SpeedAfterFirstPaint, AnotherWindowsPaintRunsNothingAndDroppedStepsNeverRun)
{
    wxFrame* watched = NewFrame("Watched");
    wxFrame* other = NewFrame("Other");
    auto after = std::make_unique<CAfterFirstPaint>(watched);
    int ran = 0;
    after->Add([&] { ++ran; });

    // A window of its own, drawn: not the one watched.
    auto* otherPanel = new wxPanel(other);
    bool otherPainted = false;
    otherPanel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(otherPanel);
        otherPainted = true;
    });
    other->Show();
    ASSERT_TRUE(PumpUntil([&] { return otherPainted; }, 5000)) << "the other window was never drawn";
    Settle();
    EXPECT_FALSE(after->HasPainted());
    EXPECT_EQ(ran, 0);

    // The watched window's first paint is seen before its windows handle it; the object goes
    // right then, with the run it had queued for after the paint.
    auto* panel = new wxPanel(watched);
    bool seenFirst = false;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(panel);
        if (!after) return;
        seenFirst = after->HasPainted();
        after.reset();
    });
    watched->Show();
    ASSERT_TRUE(PumpUntil([&] { return !after; }, 5000)) << "the watched window was never drawn";
    Settle();
    EXPECT_TRUE(seenFirst);
    EXPECT_EQ(ran, 0);
}

namespace {

// The program's start in this process, with an installation folder whose stand-in server records
// each start.
class SpeedStartAfterFirstPaint : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(AppTestReady()) << "wx did not start";
        app = GetMosswickApp();
        ASSERT_TRUE(app);
        inst = TempDir() + "inst/";
        ASSERT_TRUE(MakeStandInInstallation(inst));
        WriteTempFile("inst/server/help/topic1.html", "<html>Quick Tour</html>");
        // The desktop's opener, as for a user other than root.
        helpInOwnWindow = app->m_bHelpInOwnWindow;
        app->m_bHelpInOwnWindow = false;
        previousOpener = SetHelpOpener([this](const CString& page) {
            opened.push_back(page);
            return true;
        });
    }
    void TearDown() override
    {
        SetHelpOpener(previousOpener);
        if (app) app->m_bHelpInOwnWindow = helpInOwnWindow;
        TwTest::TearDown();
    }
    int ServerStarts() { return static_cast<int>(StandInServerStarts(inst).size()); }
    CMosswickApp* app = nullptr;
    CString inst;
    HelpOpener previousOpener;
    bool helpInOwnWindow = false;
    std::vector<CString> opened;
};

} // namespace

TEST_F(SpeedStartAfterFirstPaint, SplashServerAndTourWaitForTheMainWindowsFirstPaint)
{
    CStartupSplashWnd::EnableSplashScreen(TRUE);
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = GetMainFrame();
    ASSERT_TRUE(frame);
    CAfterFirstPaint* after = app->GetAfterFirstPaint();
    ASSERT_TRUE(after);

    // The window is on its way to the screen; nothing else of the start has happened yet.
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(CStartupSplashWnd::GetSplash());
    EXPECT_EQ(app->GetLocalServerPid(), -1);
    EXPECT_FALSE(FileExists(FirstRunMarkerPath(inst)));
    // The dialogs' XRC handlers wait too: only the frame's menus, bars and pictures load yet.
    EXPECT_EQ(after->Waiting(), 4u);
    {
        wxLogNull quiet;
        wxDialog early;
        EXPECT_FALSE(wxXmlResource::Get()->LoadDialog(&early, frame, "IDD_ABOUTBOX"));
    }

    ASSERT_TRUE(PumpUntil([&] { return after->HasPainted() && after->Waiting() == 0; }, 5000))
        << "the main window was never drawn";
    // The splash is up, over the frame, and goes at the first click, which it eats.
    CStartupSplashWnd* splash = CStartupSplashWnd::GetSplash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->IsShown());
    EXPECT_EQ(splash->GetParent(), frame);
    const pid_t server = app->GetLocalServerPid();
    EXPECT_GT(server, 0);
    EXPECT_TRUE(FileExists(FirstRunMarkerPath(inst)));
    EXPECT_EQ(opened.size(), 1u);
    {
        wxDialog about;
        EXPECT_TRUE(wxXmlResource::Get()->LoadDialog(&about, frame, "IDD_ABOUTBOX"));
    }
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    EXPECT_EQ(app->FilterEvent(click), wxEventFilter::Event_Processed);
    EXPECT_FALSE(CStartupSplashWnd::GetSplash());
    wxMouseEvent next(wxEVT_LEFT_DOWN);
    EXPECT_EQ(app->FilterEvent(next), wxEventFilter::Event_Skip);

    // The frame drawn again starts nothing again.
    frame->Refresh();
    frame->Update();
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(PumpUntil([&] { return ServerStarts() == 1; }, 3000));
    EXPECT_EQ(ServerStarts(), 1);
    EXPECT_EQ(app->GetLocalServerPid(), server);
    EXPECT_EQ(opened.size(), 1u);

    CStartupSplashWnd::EnableSplashScreen(FALSE);
    frame->Destroy();
    FlushQueued();
    app->ExitInstance();
    EXPECT_EQ(app->GetAfterFirstPaint(), nullptr);
    EXPECT_EQ(app->GetLocalServerPid(), -1);
}

// A first-run tour that no browser can show says so, as Help > Quick Tour does, instead of leaving
// the user waiting for it.
TEST_F(SpeedStartAfterFirstPaint, AFirstRunTourThatCannotBeShownSaysSo)
{
    CStartupSplashWnd::EnableSplashScreen(FALSE);
    SetHelpOpener([this](const CString& page) {
        opened.push_back(page);
        return false;
    });
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(PumpUntil([&] { return app->GetAfterFirstPaint()->Waiting() == 0; }, 5000));
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Find("The help could not be shown"), 0) << boxes.Texts()[0].c_str();
    EXPECT_TRUE(PumpUntil([&] { return ServerStarts() == 1; }, 3000));
    frame->Destroy();
    FlushQueued();
    app->ExitInstance();
}

TEST_F(SpeedStartAfterFirstPaint, APreviewBeforeTheFirstPaintStartsTheServerItself)
{
    CStartupSplashWnd::EnableSplashScreen(FALSE);
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(app->GetLocalServerPid(), -1);
    // Asked for at once. The stand-in answers nothing on the port: the problem that follows is
    // beside the point here.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CString problem;
    app->ConfirmLocalServer(problem);
    const pid_t server = app->GetLocalServerPid();
    EXPECT_GT(server, 0);
    ASSERT_TRUE(PumpUntil([&] { return app->GetAfterFirstPaint()->Waiting() == 0; }, 5000));
    EXPECT_EQ(app->GetLocalServerPid(), server);
    EXPECT_TRUE(PumpUntil([&] { return ServerStarts() == 1; }, 3000));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ServerStarts(), 1);

    frame->Destroy();
    FlushQueued();
    app->ExitInstance();
}
