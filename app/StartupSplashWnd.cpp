/*
 * Shows a borderless picture window while the program starts and takes it away after a time or at
 * the first key or mouse press. s_splash holds the one window there can be and is null when none
 * is shown; the timer and PreTranslateAppMessage both end in HideSplashScreen. EnableSplashScreen
 * must come before ShowSplashScreen, and the XRC resources must be loaded by then, or nothing
 * appears.
 */
#include "app/StartupSplashWnd.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/xrc/xmlres.h>

#include "platform/core/WinTypes.h"

bool CStartupSplashWnd::s_enabled = false;
CStartupSplashWnd* CStartupSplashWnd::s_splash = nullptr;

// The timer id 1 must match the one given to m_timer in the constructor.
wxBEGIN_EVENT_TABLE(CStartupSplashWnd, wxFrame)
    EVT_PAINT(CStartupSplashWnd::OnPaint)
    EVT_TIMER(1, CStartupSplashWnd::OnTimer)
wxEND_EVENT_TABLE()

void CStartupSplashWnd::EnableSplashScreen(BOOL enable)
{
    s_enabled = enable != FALSE;
}

bool CStartupSplashWnd::IsSplashEnabled()
{
    return s_enabled;
}

void CStartupSplashWnd::ShowSplashScreen(wxWindow* parent)
{
    if (!s_enabled || s_splash) return;
    const wxBitmap bitmap = wxXmlResource::Get()->LoadBitmap("IDB_SPLASH");
    if (!bitmap.IsOk()) return;
    s_splash = new CStartupSplashWnd(parent, bitmap);
}

CStartupSplashWnd::CStartupSplashWnd(wxWindow* parent, const wxBitmap& bitmap)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, bitmap.GetSize(),
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxSTAY_ON_TOP),
      m_bitmap(bitmap),
      m_timer(this, 1)
{
    SetClientSize(bitmap.GetSize());
    CentreOnScreen();
    Show();
    m_timer.StartOnce(kShowMs);
}

CStartupSplashWnd::~CStartupSplashWnd()
{
    // Covers a window deleted by some other way than HideSplashScreen, such as together with its
    // parent, so that s_splash does not point to a dead window.
    if (s_splash == this) s_splash = nullptr;
}

void CStartupSplashWnd::HideSplashScreen()
{
    if (!s_splash) return;
    CStartupSplashWnd* splash = s_splash;
    // Cleared before the window is taken down, so a call that arrives meanwhile finds nothing to
    // hide.
    s_splash = nullptr;
    splash->m_timer.Stop();
    wxWindow* parent = splash->GetParent();
    splash->Hide();
    // Destroy puts off the deletion of a top-level window until pending events are handled, so
    // this can run from the window's own timer handler.
    splash->Destroy();
    if (parent) parent->Refresh();
}

void CStartupSplashWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(m_bitmap, 0, 0);
}

void CStartupSplashWnd::OnTimer(wxTimerEvent&)
{
    HideSplashScreen();
}

BOOL CStartupSplashWnd::PreTranslateAppMessage(wxEvent& event)
{
    if (!s_splash) return FALSE;
    const wxEventType type = event.GetEventType();
    // GTK reports no separate non-client clicks: the frame's own decorations are the desktop's.
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN) {
        HideSplashScreen();
        // TRUE tells the caller that the press was used up by hiding the splash window.
        return TRUE;
    }
    return FALSE;
}
