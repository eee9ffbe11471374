/*
 * Shows at most one splash picture and takes it down on a timeout, a key or a mouse press.
 * EnableSplashScreen must come before ShowSplashScreen, which otherwise does nothing. s_splash
 * points to the live window and is null when there is none.
 */
#include "app/ui/StartupSplashWnd.h"

#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include "platform/core/WinTypes.h"

bool CStartupSplashWnd::s_enabled = false;
CStartupSplashWnd* CStartupSplashWnd::s_splash = nullptr;

void CStartupSplashWnd::EnableSplashScreen(BOOL enable)
{
    s_enabled = enable != FALSE;
}

void CStartupSplashWnd::ShowSplashScreen(wxWindow* parent)
{
    if (!s_enabled || s_splash) return;
    const wxBitmap bitmap = wxXmlResource::Get()->LoadBitmap("IDB_102");
    if (!bitmap.IsOk()) return;
    s_splash = new CStartupSplashWnd(parent, bitmap);
}

CStartupSplashWnd::CStartupSplashWnd(wxWindow* parent, const wxBitmap& bitmap)
    : wxSplashScreen(bitmap, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, kShowMs, parent, wxID_ANY, wxDefaultPosition,
                     wxDefaultSize, wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP)
{
    // The frame was mapped moments before; without this the splash can end up beneath it.
    CallAfter([this] { Raise(); });
}

CStartupSplashWnd::~CStartupSplashWnd()
{
    // The timeout destroys the window without HideSplashScreen, so the pointer is cleared here
    // too, unless it already names a newer splash.
    if (s_splash == this) s_splash = nullptr;
}

void CStartupSplashWnd::HideSplashScreen()
{
    if (!s_splash) return;
    CStartupSplashWnd* splash = s_splash;
    // Cleared before Destroy, which may delete the window later, so that further events find no
    // splash.
    s_splash = nullptr;
    wxWindow* parent = splash->GetParent();
    splash->Hide();
    splash->Destroy();
    if (parent) parent->Refresh();
}

BOOL CStartupSplashWnd::PreTranslateAppMessage(wxEvent& event)
{
    if (!s_splash) return FALSE;
    const wxEventType type = event.GetEventType();
    // GTK reports no separate non-client clicks: the frame's own decorations are the desktop's.
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) {
        HideSplashScreen();
        return TRUE;
    }
    return FALSE;
}
