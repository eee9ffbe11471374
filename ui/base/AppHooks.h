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
//   SetEditorSessionHost(...)     what the page editor keeps with it for the whole run
// Each setter returns the previous hook, so a test can put it back.

#include <functional>

#include "platform/core/CString.h"

class wxFrame;
class wxWindow;
class CLocalRecentFileList;
struct CUserResult;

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

// What the page editor keeps with the application rather than in its frame, since it outlives
// one editor: which editor frame is the active one, the recent pages read from the profile while
// an editor is open, the program's temporary page file, the background picture switch, and the
// tutorial program. The application, which owns the frames, answers for the active editor.
class IEditorSessionHost
{
public:
    virtual ~IEditorSessionHost() = default;

    // `editor` starts its session and becomes the active editor: the recent pages are read from
    // `profileFile` (an editor that has not ended its session yet writes its entries first).
    virtual void BeginEditorSession(wxFrame* editor, const CString& profileFile) = 0;
    // Ends the session when `editor` is the active one (a frame may go after the next editor
    // started): the recent pages are written back to `profileFile` and no editor is active.
    // False, and nothing done, otherwise.
    virtual bool EndEditorSession(wxFrame* editor, const CString& profileFile) = 0;
    // The active editor frame, or null.
    virtual wxFrame* GetActiveEditor() const = 0;
    // The recent pages while an editor session runs (null otherwise).
    virtual CLocalRecentFileList* GetRecentPages() const = 0;

    // The program's temporary page file, through which a page opened and the raw HTML view's
    // text travel, and its private temporary folder (ends in "/").
    virtual CString GetTempPageFile() const = 0;
    virtual CString GetTempFolder() const = 0;
    // Copies `source` into the temporary page file (empty: the file is emptied).
    virtual bool CopyToTempPageFile(const CString& source) = 0;

    // View > Background Image: whether the editor's pages show their background pictures.
    virtual bool IsBackgroundImageShown() const = 0;
    virtual void SetBackgroundImageShown(bool shown) = 0;

    // Starts the designer tutorial's program from the installation folder; when it is missing
    // or does not start, the result fails and tells so.
    virtual CUserResult RunTutorial(const CString& installFolder) = 0;
};

// Installs the host (null: none, as in tests of a window on its own: no editor is active, and
// the editor does without recent pages and temporary page file); returns the previous one.
IEditorSessionHost* SetEditorSessionHost(IEditorSessionHost* host);
IEditorSessionHost* GetEditorSessionHost();
