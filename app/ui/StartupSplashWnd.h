#pragma once
// The start-up splash picture: shown over the main frame for at least three seconds, or until
// the first key press or mouse click anywhere in the program, which it swallows.

#include <wx/bitmap.h>
#include <wx/splash.h>

#include "platform/core/WinTypes.h"

class wxEvent;

class CStartupSplashWnd : public wxSplashScreen
{
public:
    static void EnableSplashScreen(BOOL enable);
    // Does nothing when the splash is disabled or already shown.
    static void ShowSplashScreen(wxWindow* parent);
    // TRUE when the event hid the splash and is to be eaten.
    static BOOL PreTranslateAppMessage(wxEvent& event);
    static CStartupSplashWnd* GetSplash() { return s_splash; }
    static void HideSplashScreen();

    static constexpr int kShowMs = 3000;

private:
    CStartupSplashWnd(wxWindow* parent, const wxBitmap& bitmap);
    ~CStartupSplashWnd() override;

    static bool s_enabled;
    static CStartupSplashWnd* s_splash;
};
