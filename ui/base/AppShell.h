#pragma once
// What the subsystems' windows (the site designer, the style gallery, later the editor and the
// data windows) need of the application that hosts them: the open web's folders and names, the
// main window's status pane and progress gauge, and the child frames the main window makes for
// documents. The application implements the interface and installs it once, when its object is
// made; the subsystems ask through GetAppShell() and never include the application itself.
// Without an installed shell (tests of a window on its own) GetAppShell() is null and the
// callers do without: no progress, no status text, no open web.

#include "platform/core/CString.h"

class wxDocument;
class wxFrame;
class wxView;

// The open web as the application holds it; empty fields while no web is open.
struct OpenWebInfo
{
    CString installFolder; // ends in "/"
    CString webFolder;     // ends in "/"
    CString dataFolder;    // ends in "/"
    CString webName;
    CString styleName;
    CString portSuffix; // the local web server's ":port"
    // The web is open for the steps after Build Web: folder and style set, site index not empty.
    bool isOpen = false;
};

class IAppShell
{
public:
    virtual ~IAppShell() = default;

    virtual OpenWebInfo GetOpenWeb() const = 0;
    // The web's style becomes `name` (the gallery's Set Default Style).
    virtual void SetWebStyle(const CString& name) = 0;
    // True when the program's own local web server answers, so previews may navigate; otherwise
    // `problem` says what is wrong (another program or another user's server on the port).
    virtual bool ConfirmLocalServer(CString& problem) = 0;

    // The main window's progress gauge and status pane.
    virtual void ShowProgress(bool show) = 0;
    virtual void StepProgress() = 0;
    virtual void SetStatusMessage(const CString& text) = 0;
    // Another pane of the main window's status bar: 1 the editor's mode, 2 the font size or the
    // raw view's line and column. A shell without a status bar ignores it.
    virtual void SetStatusPane(int /*pane*/, const CString& /*text*/) {}
    // The main window's status pane `pane`, as last set (empty without a status bar).
    virtual CString GetStatusPane(int /*pane*/) const { return CString(); }
    // The main window's title names the web and, after it, `text` (the page a pane shows).
    // A shell without a title of its own ignores it.
    virtual void UpdateMainTitle(const CString& /*text*/) {}

    // The style gallery tells when it opens and closes (the frame's commands depend on it).
    virtual void SetGalleryOpen(bool open) = 0;
    // A web without a style got its first one: the application goes on with the next step.
    // Called from the gallery's own handler, so the application must do it later, not inside.
    virtual void OnFirstStyleChosen() = 0;

    // The child frame of the main window in which a document's view shows; null when none can
    // be made.
    virtual wxFrame* CreateDocumentFrame(wxDocument* doc, wxView* view) = 0;
};

// Installs the shell (null: none); returns the previous one, so a test can put it back.
IAppShell* SetAppShell(IAppShell* shell);
IAppShell* GetAppShell();
