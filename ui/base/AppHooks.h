#pragma once
// What the dialog, sheet and picker bases need from the application, as hooks that the
// application installs once at start-up. app/base never depends on the application itself:
// until a hook is installed its function does the harmless thing (no help, no web open, no
// server session, no page picker), which is also what tests get unless they install their own.
//
// The application installs, in its initialisation:
//   SetAppHelpHandler(...)        its WinHelp (runs the help launcher with the topic)
//   SetOpenWebFolderSource(...)   the open web's folder ("" while no web is open)
//   SetServerModeSource(...)      the environment's server mode (0 = no server session)
//   SetWebPagePicker(...)         runs the "Browse WEB" dialog (it lives above app/base)
//   SetWelcomeDialogRunner(...)   runs the "Welcome" dialog of the designer tutorial
//   SetBitmapResourceLoader(...)  the program's bitmaps by resource id (see BitmapResources.h)
// Each setter returns the previous hook, so a test can put it back.

#include <functional>

#include "platform/core/CString.h"

class wxWindow;

// Help commands, as the help calls of the class library number them.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;
// Dialogs and sheets ask for help with their template id plus this base.
constexpr DWORD HID_BASE_RESOURCE = 0x20000;

// The application's WinHelp: (data, command). With HELP_CONTEXT the data is the context id
// (template id + HID_BASE_RESOURCE).
using AppHelpHandler = std::function<void(DWORD data, UINT command)>;
AppHelpHandler SetAppHelpHandler(AppHelpHandler handler);

// The one door through which the bases ask for help. Does nothing (and returns false) while
// one of the program's own message boxes is up, or when no handler is installed; otherwise
// calls the handler and returns true.
bool AppWinHelp(DWORD data, UINT command = HELP_CONTEXT);

// The open web's folder (ending in "/"), or "" while no web is open. The file pickers ask it
// each time they run and start in the web's folder the first time after it changes, so the
// application needs no separate "web changed" call: opening another web is enough.
using OpenWebFolderSource = std::function<CString()>;
OpenWebFolderSource SetOpenWebFolderSource(OpenWebFolderSource source);
CString GetOpenWebFolder();

// The environment's server mode: 0 while there is no session with a web site.
using ServerModeSource = std::function<int()>;
ServerModeSource SetServerModeSource(ServerModeSource source);
int GetServerMode();

// Runs the web's page picker ("Browse WEB"); on OK stores the chosen page's full path in the
// argument and returns true; on cancel returns false and leaves the argument alone.
using WebPagePicker = std::function<bool(CString& path)>;
WebPagePicker SetWebPagePicker(WebPagePicker picker);
// Without an installed picker: false.
bool RunWebPagePicker(CString& path);

// Runs the "Welcome" dialog modally over `parent` and answers whether it ended with its tutorial
// chosen (the dialog lives with the application, above the editor that offers the command).
using WelcomeDialogRunner = std::function<bool(wxWindow* parent)>;
WelcomeDialogRunner SetWelcomeDialogRunner(WelcomeDialogRunner runner);
// Without an installed runner: false, nothing chosen.
bool RunWelcomeDialog(wxWindow* parent);
