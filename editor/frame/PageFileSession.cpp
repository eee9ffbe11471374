#include "editor/frame/PageFileSession.h"

#include <optional>
#include <utility>

#include "editor/frame/EditorStrings.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/FolderWriteLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "platform/localserver/PageCopier.h"
#include "view/PageView.h"

namespace {

constexpr const char* kUntitled = "Untitled";

CString Lower(CString text)
{
    text.MakeLower();
    return text;
}

// A notice in a box captioned `caption`.
void TellCaptioned(CUserResult& told, const CString& text, const CString& caption, NoticeKind kind = NoticeKind::Plain)
{
    told.Tell(CUserNotice{kind, text, 0, caption});
}

// A page that could not be read or written: "Cannot open file", what went wrong below it, in the
// editor's box with the stop sign.
void TellCannotOpen(CUserResult& told, const CString& detail)
{
    CString text = LoadResString(IDS_EDITOR_CANNOT_OPEN);
    if (!detail.IsEmpty()) text += "\n" + detail;
    TellCaptioned(told, text, LoadResString(IDS_EDITOR_CAPTION), NoticeKind::Stop);
}

// The result of a command whose steps told `told` and answered `done` (taken by reference, so
// that the steps have run before it is moved).
CUserResult Outcome(bool done, CUserResult& told)
{
    if (!done) told.Fail();
    return std::move(told);
}

} // namespace

CPageFileSession::CPageFileSession(CPageView& view, CUserRequests& requests, CPageTempFiles temp)
    : m_view(view), m_requests(requests), m_temp(std::move(temp)), m_pathName(kUntitled)
{
}

CPageFileSession::~CPageFileSession() = default;

CUndoHistory& CPageFileSession::GetHistory() const
{
    return m_view.GetUndoHistory();
}

bool CPageFileSession::IsChanged() const
{
    return m_bLoaded && GetHistory().GetChangeCount() > 0;
}

bool CPageFileSession::CanSave() const
{
    return GetHistory().GetChangeCount() != 0;
}

CString CPageFileSession::BuildPageTitle(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return LoadResString(IDS_EDITOR_CAPTION) + CString(" - ") + (slash >= 0 ? path.Mid(slash + 1) : path);
}

CString CPageFileSession::CheckOpenExtension(const CString& path, bool codeFileMode)
{
    // Only the file name counts: folders of this system often carry dots ("~/.local/...").
    const CString name = Lower(FileNameOf(path));
    const int dot = name.ReverseFind('.');
    if (dot < 0) return LoadResString(codeFileMode ? IDS_EDITOR_NO_EXTENSION_CODE : IDS_EDITOR_NO_EXTENSION_HTML);
    const CString extension = name.Mid(dot + 1);
    bool ok = false;
    if (!codeFileMode)
        ok = extension.Find("htm") >= 0;
    else
        for (const char* allowed : {"quib", "sty", "txt", "web", "ini"})
            ok = ok || extension.Find(allowed) >= 0;
    if (ok) return CString();
    CString message;
    message.Format(LoadResString(IDS_EDITOR_INVALID_TYPE), extension.c_str());
    return message;
}

void CPageFileSession::Status(const CString& text)
{
    if (m_hooks.status) m_hooks.status(text);
}

void CPageFileSession::SetEditorTitle(const CString& path, int kind)
{
    m_nPageKind = kind;
    m_pathName = path;
    if (m_hooks.titleChanged) m_hooks.titleChanged(BuildPageTitle(path), path);
}

void CPageFileSession::BecomeUntitled()
{
    m_view.NewPage();
    m_view.GetPage().m_pFactory = &m_frames;
    m_view.GetPage().m_pRequests = &m_requests;
    m_bLoaded = true;
    m_pageFolder.Empty();
    SetEditorTitle(kUntitled, NewUntitled);
    if (m_hooks.pageLoaded) m_hooks.pageLoaded();
}

void CPageFileSession::BoundFrames(const CString& path)
{
    // Frame pages are read and written inside the web when the page belongs to it (or is new),
    // else inside the page's own folder.
    const bool inWeb = !m_webFolder.IsEmpty() && (path.IsEmpty() || path.Left(m_webFolder.GetLength()) == m_webFolder);
    m_frames.m_strWebFolder = inWeb ? m_webFolder : CString();
}

bool CPageFileSession::LoadPageIntoView(const CString& file, CUserResult& told)
{
    auto page = std::make_unique<CHTMLDoc>();
    // Forms, their fields and frame sets are built as their own elements on every page.
    page->m_pFactory = &m_frames;
    page->m_pRequests = &m_requests;
    BoundFrames(file);
    if (file.IsEmpty())
        page->InitEmpty();
    else {
        CString error;
        const bool loaded = m_frames.LoadPage(*page, file, &error);
        // What the build kept is told first, where a box of the builder would have been.
        page->TellBuildMessages(told);
        if (!loaded) {
            TellCannotOpen(told, error);
            return false;
        }
    }
    // Its pictures are found from the page's folder from the first layout on.
    m_view.SetPageFolder(m_pageFolder);
    m_view.SetPage(std::move(page));
    m_bLoaded = true;
    if (m_hooks.pageLoaded) m_hooks.pageLoaded();
    if (m_nViewMode == RawMode && m_hooks.rawLoad) m_hooks.rawLoad(m_temp.pageFile);
    return true;
}

CUserResult CPageFileSession::WriteTempPageFile()
{
    CUserResult told;
    return Outcome(m_bLoaded && WritePageFile(m_temp.pageFile, told), told);
}

CUserResult CPageFileSession::RebuildFromTempPageFile()
{
    CUserResult told;
    const CString temp = m_temp.pageFile;
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &m_frames;
    page->m_pRequests = &m_requests;
    CString error;
    // A frameset's frames resolve against the page's own place, not the temporary file's.
    const CString place = m_nPageKind == LocalFile ? m_pathName : CString();
    BoundFrames(place);
    const bool loaded = m_frames.LoadPage(*page, temp, &error, &place);
    page->TellBuildMessages(told);
    if (!loaded) {
        TellCannotOpen(told, error);
        return told.Fail();
    }
    // The new page starts a history of its own (the old one goes with its page): the changed
    // state is carried over.
    const bool changed = GetHistory().GetChangeCount() != 0;
    m_view.SetPageFolder(m_pageFolder);
    m_view.SetPage(std::move(page));
    GetHistory().SetChangeCount(changed);
    m_bLoaded = true;
    if (m_hooks.pageLoaded) m_hooks.pageLoaded();
    return told;
}

void CPageFileSession::ClosePage()
{
    m_view.ClearSelection();
    if (!m_bLoaded) return;
    if (!m_temp.pageFile.IsEmpty() && FileExists(m_temp.pageFile)) RemoveFile(m_temp.pageFile);
    // The page's steps go with it.
    m_view.NewPage();
    m_bLoaded = false;
    if (m_hooks.pageClosed) m_hooks.pageClosed();
}

CUserResult CPageFileSession::SaveModified(bool allowCancel)
{
    CUserResult told;
    return Outcome(AskSaveModified(allowCancel, told), told);
}

bool CPageFileSession::AskSaveModified(bool allowCancel, CUserResult& told)
{
    if (!IsChanged()) return true;
    const CString name =
        m_pathName.CompareNoCase(kUntitled) == 0 ? CString(kUntitled) : m_pageFolder + FileNameOf(m_pathName);
    switch (Decide(m_requests, CSaveChangesRequest(name, allowCancel), told)) {
    case SaveChanges::Cancel:
        // Only where the user may keep the page; else the changes are not thrown away unasked.
        if (allowCancel) return false;
        break;
    case SaveChanges::Discard: return true;
    case SaveChanges::Save: break;
    }
    // A save that failed or was cancelled keeps the page and its changes: whoever asked stops.
    return m_nPageKind == NewUntitled || m_pathName == kUntitled ? SavePageAs(told) : SavePage(told);
}

bool CPageFileSession::OpenShared(const CString& path, CUserResult& told)
{
    ClosePage();
    CString status;
    status.Format(LoadResString(IDS_EDITOR_OPENING_FILE), path.c_str());
    Status(status);
    m_pageFolder = FolderOf(path);
    if (m_temp.copyIn) m_temp.copyIn(path);
    if (!LoadPageIntoView(path, told)) {
        BecomeUntitled();
        Status(LoadResString(IDS_EDITOR_READY));
        return false;
    }
    SetEditorTitle(path, LocalFile);
    if (m_pRecent) {
        m_pRecent->Add(path);
        if (m_hooks.recentChanged) m_hooks.recentChanged();
    }
    Status(LoadResString(IDS_EDITOR_READY));
    return true;
}

CUserResult CPageFileSession::NewPage()
{
    CUserResult told;
    if (!AskSaveModified(true, told)) return told.Fail();
    ClosePage();
    Status(LoadResString(IDS_EDITOR_OPENING_NEW));
    m_pageFolder.Empty();
    if (!LoadPageIntoView(CString(), told)) return told.Fail();
    SetEditorTitle(kUntitled, NewUntitled);
    Status(LoadResString(IDS_EDITOR_READY));
    return told;
}

CUserResult CPageFileSession::OpenFromFile()
{
    CUserResult told;
    if (!AskSaveModified(true, told)) return told.Fail();
    CString path;
    if (!m_hooks.promptOpen || !m_hooks.promptOpen(m_bCodeFileMode, path)) return told.Fail();
    const CString problem = CheckOpenExtension(path, m_bCodeFileMode);
    if (!problem.IsEmpty()) {
        TellCaptioned(told, problem, LoadResString(IDS_EDITOR_CAPTION));
        return told.Fail();
    }
    return Outcome(OpenShared(path, told), told);
}

CUserResult CPageFileSession::OpenInWeb()
{
    CUserResult told;
    if (!AskSaveModified(true, told)) return told.Fail();
    CString path;
    if (!m_hooks.browseWebPage || !m_hooks.browseWebPage(path)) return told.Fail();
    return Outcome(OpenShared(path, told), told);
}

CUserResult CPageFileSession::OpenLocalFile(const CString& path, bool askSave)
{
    CUserResult told;
    return Outcome(OpenLocal(path, askSave, told), told);
}

bool CPageFileSession::OpenLocal(const CString& path, bool askSave, CUserResult& told)
{
    if (!FileExists(path)) {
        TellCaptioned(told, LoadResString(IDS_EDITOR_FILE_MISSING), LoadResString(IDS_EDITOR_OPEN));
        return false;
    }
    if (askSave && !AskSaveModified(true, told)) return false;
    return OpenShared(path, told);
}

CUserResult CPageFileSession::OpenPage(bool, const CString& path)
{
    CUserResult told;
    // A save that fails keeps the page being edited: opening another would lose its changes.
    if (!AskSaveModified(false, told)) return told.Fail();
    if (FileExists(path)) return Outcome(OpenShared(path, told), told);
    ClosePage();
    Status(LoadResString(IDS_EDITOR_OPENING_NEW));
    m_pageFolder = FolderOf(path);
    if (!LoadPageIntoView(CString(), told)) return told.Fail();
    // The page keeps the tree's name, but Save Page still asks for one (kind 0).
    SetEditorTitle(path, NewUntitled);
    Status(LoadResString(IDS_EDITOR_READY));
    return told;
}

bool CPageFileSession::WritePageFile(const CString& path, CUserResult& told)
{
    CString target = path;
    if (target.Left(5).CompareNoCase("file:") == 0) target = target.Mid(7);
    CString error;
    if (!m_view.GetPage().SaveFile(target, &error)) {
        TellCannotOpen(told, error);
        return false;
    }
    return true;
}

bool CPageFileSession::CopyWithSaveOptions(const CString& tempFile, const CString& destination)
{
    // A page never saved has no file of its own: the copy reads it from the temporary file under
    // a made-up name.
    const CString source =
        m_nPageKind == NewUntitled || !FileExists(m_pathName) ? m_temp.folder + "~xxx.htm" : m_pathName;
    FetchedNameMap names;
    names[Lower(source)] = tempFile;
    const SaveOptions options = ReadSaveOptions(UserConfigFolder() + "stavw.ini");
    CPageCopier copier;
    copier.Begin(0, CString(), CString(), CombineSaveOptions(options));
    const int result = copier.Copy(destination, source, names);
    copier.End();
    names.clear();
    RemoveFile(tempFile);
    return result == 1;
}

bool CPageFileSession::SaveToLocalFile(const CString& path, bool saveAs, CUserResult& told)
{
    const CString target = saveAs ? m_temp.folder + "~qplorn1.htm" : path;
    // A build of the web in another program would write this page over with what it read before
    // (and this save over its build): the page waits for the build, then is saved or kept.
    std::optional<CFolderWriteLock> webLock;
    const CString local = path.Left(5).CompareNoCase("file:") == 0 ? path.Mid(7) : path;
    if (!m_webFolder.IsEmpty() && local.Left(m_webFolder.GetLength()) == m_webFolder) {
        webLock.emplace(m_webFolder, kFolderLockWaitMs);
        if (webLock->Busy()) {
            CString text;
            text.Format(LoadResString(IDS_EDITOR_WEB_BUSY), path.c_str(), webLock->Reason().c_str());
            TellCaptioned(told, text, LoadResString(IDS_EDITOR_CAPTION), NoticeKind::Stop);
            return false;
        }
    }
    Status(LoadResString(IDS_EDITOR_SAVING));
    bool ok = false;
    if (m_nViewMode == RawMode) {
        // The raw view's text is what is saved, through the temporary page file.
        std::string bytes;
        ok = (!m_hooks.rawSave || m_hooks.rawSave()) && ReadWholeFile(m_temp.pageFile, bytes);
        CString error;
        if (ok) ok = WriteWholeFile(target, bytes, &error);
        if (!ok) TellCannotOpen(told, error);
    } else {
        // A frameset page saves its frames' pages first; a cancelled or failed frame save keeps
        // the frameset page as it is on disk.
        auto* frameset = dynamic_cast<CFramesetElement*>(m_view.GetPage().GetFrameset());
        bool yesToAll = false;
        ok = (!frameset || frameset->SaveFramePages(yesToAll)) && WritePageFile(target, told);
    }
    if (ok && saveAs) {
        ok = CopyWithSaveOptions(target, path);
        if (!ok) TellCannotOpen(told, path);
    }
    if (!ok) {
        Status(LoadResString(IDS_EDITOR_READY));
        return false;
    }
    // The page is on disk: only now does it count as unchanged.
    GetHistory().Clear();
    m_pageFolder = FolderOf(path);
    m_view.SetPageFolder(m_pageFolder);
    SetEditorTitle(path, LocalFile);
    Status(LoadResString(IDS_EDITOR_SAVED));
    if (m_pRecent) {
        m_pRecent->Add(path);
        if (m_hooks.recentChanged) m_hooks.recentChanged();
    }
    return true;
}

CUserResult CPageFileSession::Save()
{
    CUserResult told;
    return Outcome(SavePage(told), told);
}

bool CPageFileSession::SavePage(CUserResult& told)
{
    if (!m_bLoaded) return false;
    if (m_nPageKind == NewUntitled) return SavePageAs(told);
    return SaveToLocalFile(m_pathName, false, told);
}

CUserResult CPageFileSession::SaveAs()
{
    CUserResult told;
    return Outcome(SavePageAs(told), told);
}

bool CPageFileSession::SavePageAs(CUserResult& told)
{
    if (!m_bLoaded) return false;
    CString path;
    if (!m_hooks.promptSaveAs || !m_hooks.promptSaveAs(path)) return false;
    if (!SaveToLocalFile(path, true, told)) return false;
    // The saved file is opened again, so that the page shows what the copy wrote.
    return OpenLocal(path, false, told);
}

CUserResult CPageFileSession::CanClose()
{
    CUserResult told;
    if (!AskSaveModified(true, told)) return told.Fail();
    ClosePage();
    return told;
}
