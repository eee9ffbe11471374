#pragma once
// The main frame's decisions that need no window: whether a web is open, which Go and frame
// commands are enabled, and the window titles.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// What the enablement of the frame's commands depends on: the application object's web
// members and the style gallery's open flag.
struct WebState
{
    CString webFolder;
    CString dataFolder;
    CString styleName;
    int galleryOpen = 0;
    // A page is open in the page editor (what Save As saves).
    bool pageOpen = false;
};

// Which Go steps have their subsystem in this program; a step without one stays disabled.
struct GoStepAvailability
{
    bool selectStyle = false;
    bool buildWeb = false;
    bool defineData = false;
    bool previewWeb = false;
    bool publishWeb = false;
    // New Web, Open Web and Close Web.
    bool webCommands = false;
};

// TRUE when the web folder and the style name are set and the web's "webindex.web" can be read
// and is not empty.
BOOL IsWebOpen(const CString& webFolder, const CString& styleName);
BOOL IsWebOpen(const WebState& state);

// The update decision for a command the frame answers; `known` is false for other commands.
bool IsFrameCommandEnabled(int id, const WebState& state, const GoStepAvailability& available, bool* known = nullptr);

// "<app> - <text>".
CString MakeTitleText(const CString& appTitle, const CString& text);
// "<app> - <web folder without its final separator> - <text up to its last '?'>".
CString MakeUpdatedTitle(const CString& appTitle, const CString& webFolder, const CString& text);
// "<app> - <web folder without its final separator>", or "<app>" alone when no web is open.
CString MakeWebTitle(const CString& appTitle, const CString& webFolder);
