#pragma once
// The page editor's file handling without a window: the page being edited (new and untitled, or
// from a local file), opening, the save question, saving, saving under a new name with the save
// options, closing, and the title. The frame gives it the page view, whoever answers the save
// question, the program's temporary files, and a few hooks (the file dialogs, the web's page
// picker, the status line, the title); tests give fakes. Each command returns what it has to tell
// (why a page could not be opened or saved, what the page's build kept) as its result.

#include <functional>
#include <memory>

#include "elements/form/FormElementFactory.h"
#include "elements/frames/FramesetElement.h"
#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/WinTypes.h"

class CPageView;
class CLocalRecentFileList;
class CUndoHistory;

// What becomes of a changed page's edits before it goes (a new page, another page, closing).
enum class SaveChanges { Save, Discard, Cancel };

// The save question: the page as the question names it (its full path, or "Untitled"), and
// whether the user may keep the page instead (Cancel). Unanswered, the page is kept where that is
// allowed, else saved.
class CSaveChangesRequest final : public CUserDecision<CSaveChangesRequest, SaveChanges>
{
public:
    CSaveChangesRequest(CString pageName, bool cancelAllowed)
        : CUserDecision(cancelAllowed ? SaveChanges::Cancel : SaveChanges::Save), page(std::move(pageName)),
          allowCancel(cancelAllowed)
    {
    }
    CString page;
    bool allowCancel;
};

struct CPageFileHooks
{
    // The Save As dialog: false on cancel.
    std::function<bool(CString& path)> promptSaveAs;
    // The Open dialog (its filter depends on the code-file mode): false on cancel.
    std::function<bool(bool codeFileMode, CString& path)> promptOpen;
    // The web's page picker: false on cancel.
    std::function<bool(CString& path)> browseWebPage;
    // The main window's status pane.
    std::function<void(const CString& text)> status;
    // The frame's title and the document's path name changed.
    std::function<void(const CString& title, const CString& pathName)> titleChanged;
    // A page was loaded into the view (the window repaints and the caret shows).
    std::function<void()> pageLoaded;
    // The page closed: the Format bar forgets its format.
    std::function<void()> pageClosed;
    // A page went to the top of the recent pages (the File menu lists them).
    std::function<void()> recentChanged;
    // The raw HTML view (view mode 1): loads its text from the temporary page file, and writes
    // it back there (false when it could not).
    std::function<void(const CString& tempPageFile)> rawLoad;
    std::function<bool()> rawSave;
};

// The program's temporary files the session works through; the application keeps them for the
// whole run.
struct CPageTempFiles
{
    // The temporary page file: a page opened is copied into it, and the page and the raw HTML
    // view's text travel through it.
    CString pageFile;
    // The program's private temporary folder (ends in "/"), where Save As makes its copy.
    CString folder;
    // Copies a page opened into the page file; without it the page file is left as it is.
    std::function<bool(const CString& source)> copyIn;
};

class CPageFileSession
{
public:
    // Page kinds.
    static constexpr int NewUntitled = 0, LocalFile = 1;

    CPageFileSession(CPageView& view, CUserRequests& requests, CPageTempFiles temp);
    ~CPageFileSession();

    CPageFileHooks& Hooks() { return m_hooks; }
    // Pages opened and saved go to the top of this list (borrowed; none: no list).
    void SetRecentList(CLocalRecentFileList* list) { m_pRecent = list; }
    // The factory pages are built with (frame sets resolve their frames through it).
    CFramesFactory& Frames() { return m_frames; }
    // The open web: frames of a page inside it (or of a new page) are bounded by it.
    void SetWebFolder(const CString& folder) { m_webFolder = folder; }
    // Code-file mode: the Open command offers script and settings files instead of pages.
    void SetCodeFileMode(bool on) { m_bCodeFileMode = on; }
    bool IsCodeFileMode() const { return m_bCodeFileMode; }

    // 3: the page view shows the page; 1: the raw HTML view shows its text.
    static constexpr int WysiwygMode = 3, RawMode = 1;
    void SetViewMode(int mode) { m_nViewMode = mode; }
    int GetViewMode() const { return m_nViewMode; }
    // The page's HTML into the temporary page file, for the raw view to show (failed: not written).
    CUserResult WriteTempPageFile();
    // The page again from the temporary page file after raw editing; its path, kind and changed
    // state stay. Failed (and the page as it was) when the text cannot be read.
    CUserResult RebuildFromTempPageFile();

    int GetPageKind() const { return m_nPageKind; }
    // The page's full path, or "Untitled".
    const CString& GetPathName() const { return m_pathName; }
    // The folder of the page's file (ends in "/"); links and images resolve against it.
    const CString& GetPageFolder() const { return m_pageFolder; }
    bool IsLoaded() const { return m_bLoaded; }
    // The undo history of the page shown: its change counter is the page's changed state.
    CUndoHistory& GetHistory() const;
    // Changed: a page is loaded and its undo history's change counter is above 0.
    bool IsChanged() const;
    // Save Page's update rule.
    bool CanSave() const;

    // The commands; each result says whether it did what it was asked (ok()), and what it tells.
    CUserResult NewPage();
    CUserResult OpenFromFile();
    CUserResult OpenInWeb();
    CUserResult OpenLocalFile(const CString& path, bool askSave);
    // The page tree's open: a file that does not exist becomes a new page under that name.
    CUserResult OpenPage(bool firstOpen, const CString& path);
    CUserResult Save();
    CUserResult SaveAs();
    // The save question (with or without Cancel): failed means "stop" (Cancel, or a save that
    // failed, so that the changes are not thrown away).
    CUserResult SaveModified(bool allowCancel);
    // Discards the page.
    void ClosePage();
    // Before the editor closes: asks about unsaved changes (with Cancel); failed keeps it open.
    CUserResult CanClose();

    // "Stavemark - <file name>".
    static CString BuildPageTitle(const CString& path);
    // Empty when the Open dialog's choice may be opened, else the message that says why not.
    static CString CheckOpenExtension(const CString& path, bool codeFileMode);

private:
    // The steps of the commands: each adds what it tells to `told` and answers whether it did
    // what it was asked.
    bool AskSaveModified(bool allowCancel, CUserResult& told);
    bool OpenLocal(const CString& path, bool askSave, CUserResult& told);
    bool OpenShared(const CString& path, CUserResult& told);
    bool LoadPageIntoView(const CString& file, CUserResult& told);
    bool SavePage(CUserResult& told);
    bool SavePageAs(CUserResult& told);
    // Which folder bounds the frames of a page at `path` ("" for a new page).
    void BoundFrames(const CString& path);
    bool SaveToLocalFile(const CString& path, bool saveAs, CUserResult& told);
    bool WritePageFile(const CString& path, CUserResult& told);
    bool CopyWithSaveOptions(const CString& tempFile, const CString& destination);
    void SetEditorTitle(const CString& path, int kind);
    void Status(const CString& text);
    // After an open that failed the page is empty: it becomes a new untitled page, so that a
    // later save cannot overwrite the file that was open before with it.
    void BecomeUntitled();

    CPageView& m_view;
    CUserRequests& m_requests;
    const CPageTempFiles m_temp;
    CPageFileHooks m_hooks;
    CLocalRecentFileList* m_pRecent = nullptr;
    CFormElementFactory m_forms;
    CFramesFactory m_frames{&m_forms};
    int m_nPageKind = NewUntitled;
    CString m_pathName;
    CString m_pageFolder;
    CString m_webFolder;
    bool m_bLoaded = false;
    bool m_bCodeFileMode = false;
    int m_nViewMode = WysiwygMode;
};
