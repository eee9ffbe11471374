#include "editor/frame/PageFileSession.h"

#include <utility>

#include "editor/frame/EditorStrings.h"
#include "elements/Page.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "platform/localserver/PageCopy.h"
#include "view/PageView.h"

namespace {

constexpr const char* kUntitled = "Untitled";

CString Lower(CString text)
{
    text.MakeLower();
    return text;
}

} // namespace

CPageFileSession::CPageFileSession(CPageView& view, CUserPrompt& prompt, CPageTempFiles temp)
    : m_view(view), m_prompt(prompt), m_temp(std::move(temp)), m_pathName(kUntitled)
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

BOOL CPageFileSession::LoadPageIntoView(const CString& file)
{
    auto page = std::make_unique<CHTMLDoc>();
    // Forms, their fields and frame sets are built as their own elements on every page.
    page->m_pFactory = &m_frames;
    BoundFrames(file);
    if (file.IsEmpty())
        page->InitEmpty();
    else {
        CString error;
        const bool loaded = m_frames.LoadPage(*page, file, &error);
        // What the build kept is told first, where a box of the builder would have been.
        page->TellBuildMessages(m_prompt);
        if (!loaded) {
            CString text = LoadResString(IDS_EDITOR_CANNOT_OPEN);
            if (!error.IsEmpty()) text += "\n" + error;
            m_prompt.AskCaptioned(text, LoadResString(IDS_EDITOR_CAPTION), MB_OK | MB_ICONHAND);
            return FALSE;
        }
    }
    // Its pictures are found from the page's folder from the first layout on.
    m_view.SetPageFolder(m_pageFolder);
    m_view.SetPage(std::move(page));
    m_bLoaded = true;
    if (m_hooks.pageLoaded) m_hooks.pageLoaded();
    if (m_nViewMode == RawMode && m_hooks.rawLoad) m_hooks.rawLoad(m_temp.pageFile);
    return TRUE;
}

BOOL CPageFileSession::WriteTempPageFile()
{
    if (!m_bLoaded) return FALSE;
    return WritePageFile(m_temp.pageFile);
}

BOOL CPageFileSession::RebuildFromTempPageFile()
{
    const CString temp = m_temp.pageFile;
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &m_frames;
    CString error;
    // A frameset's frames resolve against the page's own place, not the temporary file's.
    const CString place = m_nPageKind == LocalFile ? m_pathName : CString();
    BoundFrames(place);
    const bool loaded = m_frames.LoadPage(*page, temp, &error, &place);
    page->TellBuildMessages(m_prompt);
    if (!loaded) {
        CString text = LoadResString(IDS_EDITOR_CANNOT_OPEN);
        if (!error.IsEmpty()) text += "\n" + error;
        m_prompt.AskCaptioned(text, LoadResString(IDS_EDITOR_CAPTION), MB_OK | MB_ICONHAND);
        return FALSE;
    }
    // The new page starts a history of its own (the old one goes with its page): the changed
    // state is carried over.
    const bool changed = GetHistory().GetChangeCount() != 0;
    m_view.SetPageFolder(m_pageFolder);
    m_view.SetPage(std::move(page));
    GetHistory().SetChangeCount(changed);
    m_bLoaded = true;
    if (m_hooks.pageLoaded) m_hooks.pageLoaded();
    return TRUE;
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

BOOL CPageFileSession::SaveModified(BOOL allowCancel)
{
    if (!IsChanged()) return TRUE;
    CString text;
    const CString name =
        m_pathName.CompareNoCase(kUntitled) == 0 ? CString(kUntitled) : m_pageFolder + FileNameOf(m_pathName);
    text.Format(LoadResString(IDS_EDITOR_SAVE_CHANGES), name.c_str());
    const int answer = m_prompt.AskCaptioned(text, LoadResString(IDS_EDITOR_CAPTION),
                                             (allowCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
    if (answer == IDCANCEL) return FALSE;
    if (answer == IDNO) return TRUE;
    // A save that failed or was cancelled keeps the page and its changes: whoever asked stops.
    return m_nPageKind == NewUntitled || m_pathName == kUntitled ? SaveAs() : Save();
}

BOOL CPageFileSession::OpenShared(const CString& path)
{
    ClosePage();
    CString status;
    status.Format(LoadResString(IDS_EDITOR_OPENING_FILE), path.c_str());
    Status(status);
    m_pageFolder = FolderOf(path);
    if (m_temp.copyIn) m_temp.copyIn(path);
    if (!LoadPageIntoView(path)) {
        BecomeUntitled();
        Status(LoadResString(IDS_EDITOR_READY));
        return FALSE;
    }
    SetEditorTitle(path, LocalFile);
    if (m_pRecent) {
        m_pRecent->Add(path);
        if (m_hooks.recentChanged) m_hooks.recentChanged();
    }
    Status(LoadResString(IDS_EDITOR_READY));
    return TRUE;
}

BOOL CPageFileSession::NewPage()
{
    if (!SaveModified(TRUE)) return FALSE;
    ClosePage();
    Status(LoadResString(IDS_EDITOR_OPENING_NEW));
    m_pageFolder.Empty();
    if (!LoadPageIntoView(CString())) return FALSE;
    SetEditorTitle(kUntitled, NewUntitled);
    Status(LoadResString(IDS_EDITOR_READY));
    return TRUE;
}

BOOL CPageFileSession::OpenFromFile()
{
    if (!SaveModified(TRUE)) return FALSE;
    CString path;
    if (!m_hooks.promptOpen || !m_hooks.promptOpen(m_bCodeFileMode, path)) return FALSE;
    const CString problem = CheckOpenExtension(path, m_bCodeFileMode);
    if (!problem.IsEmpty()) {
        m_prompt.AskCaptioned(problem, LoadResString(IDS_EDITOR_CAPTION), MB_OK);
        return FALSE;
    }
    return OpenShared(path);
}

BOOL CPageFileSession::OpenInWeb()
{
    if (!SaveModified(TRUE)) return FALSE;
    CString path;
    if (!m_hooks.browseWebPage || !m_hooks.browseWebPage(path)) return FALSE;
    return OpenShared(path);
}

BOOL CPageFileSession::OpenLocalFile(const CString& path, BOOL askSave)
{
    if (!FileExists(path)) {
        m_prompt.AskCaptioned(LoadResString(IDS_EDITOR_FILE_MISSING), LoadResString(IDS_EDITOR_OPEN), MB_OK);
        return FALSE;
    }
    if (askSave && !SaveModified(TRUE)) return FALSE;
    return OpenShared(path);
}

BOOL CPageFileSession::OpenPage(BOOL, const CString& path)
{
    // A save that fails keeps the page being edited: opening another would lose its changes.
    if (!SaveModified(FALSE)) return FALSE;
    if (FileExists(path)) return OpenShared(path);
    ClosePage();
    Status(LoadResString(IDS_EDITOR_OPENING_NEW));
    m_pageFolder = FolderOf(path);
    if (!LoadPageIntoView(CString())) return FALSE;
    // The page keeps the tree's name, but Save Page still asks for one (kind 0).
    SetEditorTitle(path, NewUntitled);
    Status(LoadResString(IDS_EDITOR_READY));
    return TRUE;
}

BOOL CPageFileSession::WritePageFile(const CString& path)
{
    CString target = path;
    if (target.Left(5).CompareNoCase("file:") == 0) target = target.Mid(7);
    CString error;
    if (!m_view.GetPage().SaveFile(target, &error)) {
        CString text = LoadResString(IDS_EDITOR_CANNOT_OPEN);
        if (!error.IsEmpty()) text += "\n" + error;
        m_prompt.AskCaptioned(text, LoadResString(IDS_EDITOR_CAPTION), MB_OK | MB_ICONHAND);
        return FALSE;
    }
    return TRUE;
}

BOOL CPageFileSession::CopyWithSaveOptions(const CString& tempFile, const CString& destination)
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

BOOL CPageFileSession::SaveToLocalFile(const CString& path, bool saveAs)
{
    const CString target = saveAs ? m_temp.folder + "~qplorn1.htm" : path;
    Status(LoadResString(IDS_EDITOR_SAVING));
    BOOL ok = FALSE;
    if (m_nViewMode == RawMode) {
        // The raw view's text is what is saved, through the temporary page file.
        std::string bytes;
        ok = (!m_hooks.rawSave || m_hooks.rawSave()) && ReadWholeFile(m_temp.pageFile, bytes);
        CString error;
        if (ok) ok = WriteWholeFile(target, bytes, &error);
        if (!ok) {
            CString text = LoadResString(IDS_EDITOR_CANNOT_OPEN);
            if (!error.IsEmpty()) text += "\n" + error;
            m_prompt.AskCaptioned(text, LoadResString(IDS_EDITOR_CAPTION), MB_OK | MB_ICONHAND);
        }
    } else {
        // A frameset page saves its frames' pages first; a cancelled or failed frame save keeps
        // the frameset page as it is on disk.
        auto* frameset = dynamic_cast<CFramesetElement*>(m_view.GetPage().GetFrameset());
        bool yesToAll = false;
        ok = (!frameset || frameset->SaveFramePages(yesToAll)) && WritePageFile(target);
    }
    if (ok && saveAs) {
        ok = CopyWithSaveOptions(target, path);
        if (!ok) {
            CString text = LoadResString(IDS_EDITOR_CANNOT_OPEN);
            text += "\n" + path;
            m_prompt.AskCaptioned(text, LoadResString(IDS_EDITOR_CAPTION), MB_OK | MB_ICONHAND);
        }
    }
    if (!ok) {
        Status(LoadResString(IDS_EDITOR_READY));
        return FALSE;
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
    return TRUE;
}

BOOL CPageFileSession::Save()
{
    if (!m_bLoaded) return FALSE;
    if (m_nPageKind == NewUntitled) return SaveAs();
    return SaveToLocalFile(m_pathName, false);
}

BOOL CPageFileSession::SaveAs()
{
    if (!m_bLoaded) return FALSE;
    CString path;
    if (!m_hooks.promptSaveAs || !m_hooks.promptSaveAs(path)) return FALSE;
    if (!SaveToLocalFile(path, true)) return FALSE;
    // The saved file is opened again, so that the page shows what the copy wrote.
    return OpenLocalFile(path, FALSE);
}

BOOL CPageFileSession::CanClose()
{
    if (!SaveModified(TRUE)) return FALSE;
    ClosePage();
    return TRUE;
}
