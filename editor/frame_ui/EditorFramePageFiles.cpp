// The editor frame's page files: the page file session's hooks answered with the frame's title,
// menus and file dialogs, the questions before a page goes, and a new page holding a frameset.

#include "editor/frame_ui/EditorFrame.h"

#include <wx/filedlg.h>
#include <wx/utils.h>

#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorStrings.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/panes_ui/RawEditView.h"
#include "elements/HTMLDoc.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/frames_ui/FramesDesigner.h"
#include "view/ui/FormsView.h"

namespace {

// A common-dialog filter kept with "$" between its parts, as a wx wildcard; the patterns also
// match lower-case names, since this file system tells cases apart.
wxString WildcardOf(const CString& filter)
{
    wxArrayString parts = wxSplit(ToWx(filter), '$', '\0');
    wxString wildcard;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        wxString patterns = parts[i + 1];
        const wxString lower = patterns.Lower();
        if (lower != patterns) patterns = lower + ";" + patterns;
        if (!wildcard.empty()) wildcard += "|";
        wildcard += parts[i].Strip(wxString::both) + "|" + patterns;
    }
    return wildcard;
}

} // namespace

void CEditorFrame::ConnectSessionHooks()
{
    CPageFileHooks& hooks = m_session->Hooks();
    hooks.status = [this](const CString& text) { SetStatus(text); };
    hooks.titleChanged = [this](const CString& title, const CString& path) {
        // The editor's tab in the main window names the page ("home.html", "Untitled"); the
        // document keeps the program's own title for it.
        SetTitle(ToWx(FileNameOf(path)));
        if (wxDocument* doc = GetDocument()) {
            doc->SetFilename(ToWx(path), false);
            doc->SetTitle(ToWx(title));
        }
    };
    hooks.recentChanged = [this] { UpdateRecentMenu(); };
    hooks.pageLoaded = [this] { SyncPage(); };
    hooks.rawLoad = [this](const CString& tempFile) {
        if (CRawEditView1* raw = m_panes.GetRawView()) raw->LoadText(tempFile);
    };
    hooks.rawSave = [this] {
        CRawEditView1* raw = m_panes.GetRawView();
        if (!raw) return false;
        raw->SaveText();
        return true;
    };
    hooks.pageClosed = [this] {
        if (m_pDesigner) m_pDesigner->Attach();
        if (CFormatBar* format = m_bars.GetFormatBar()) format->Reset();
    };
    hooks.promptOpen = [this](bool code, CString& path) {
        wxFileDialog dialog(this, ToWx(LoadResString(IDS_EDITOR_OPEN)), wxString(), wxString(),
                            WildcardOf(LoadResString(code ? IDS_EDITOR_OPEN_FILTER_CODE : IDS_EDITOR_OPEN_FILTER_HTML)),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = PathFromWx(dialog.GetPath());
        return true;
    };
    hooks.promptSaveAs = [this](CString& path) {
        const CString current = m_session->GetPathName();
        // A page that has no folder yet is saved into the open web by default.
        CString folder = m_session->GetPageFolder();
        if (folder.IsEmpty())
            if (IAppShell* shell = GetAppShell()) folder = shell->GetOpenWeb().webFolder;
        wxFileDialog dialog(this, ToWx(LoadResString(IDS_EDITOR_SAVE_AS)), ToWx(folder), ToWx(FileNameOf(current)),
                            WildcardOf(LoadResString(IDS_EDITOR_SAVE_FILTER)), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = PathFromWx(dialog.GetPath());
        if (FileNameOf(path).Find('.') < 0) path += ".htm";
        return true;
    };
    hooks.browseWebPage = [](CString& path) {
        CString picked;
        if (!RunWebPagePicker(picked)) return false;
        path = picked;
        return true;
    };
}

BOOL CEditorFrame::OpenPage(BOOL openAsNew, const CString& path)
{
    if (!m_session) return FALSE;
    wxBusyCursor busy;
    return ShowUserResult(m_session->OpenPage(openAsNew, path));
}

BOOL CEditorFrame::SaveModified()
{
    // The raw view's edits go back into the page before the question.
    if (m_nViewMode == kRawMode && !m_bCodeFileMode) SwitchViewMode(kWysiwygMode);
    return m_session ? ShowUserResult(m_session->SaveModified(false)) : TRUE;
}

void CEditorFrame::ClosePage()
{
    if (m_session) m_session->ClosePage();
}

bool CEditorFrame::NewFrameset()
{
    if (!m_session) return false;
    CInsertFramesetDialog dialog(this);
    if (dialog.DoModal() != IDOK) return false;
    if (!ShowUserResult(m_session->NewPage())) return false;
    CPageWindow* window = GetTopPageWindow();
    if (!window) return false;
    // The frameset takes the place of the new page's body and of its end marker. The page is
    // built aside and then shown whole: the view's caret stands on the end marker of the page it
    // shows.
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &m_session->Frames();
    page->InitEmpty();
    if (CHtmlNode* last = page->RemoveLastChild(nullptr)) last->FreeIfUnreferenced();
    page->AppendChild(new CFramesetElement(dialog.m_nOrientation, NewFramesetEntries(dialog.m_nCount),
                                           m_session->Frames(), CString()),
                      nullptr);
    page->m_bFramesPage = true;
    window->GetView().SetPage(std::move(page));
    SyncPage();
    return true;
}
