// The editor frame's view modes: the switch between the page view and the raw HTML view, the
// Code and Layout panes opening the selected page again, and the mode in the status bar.

#include "editor/frame_ui/EditorFrame.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "editor/frame_ui/EditorBoxes.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorStrings.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes/PreviewRules.h"
#include "editor/panes_ui/RawEditView.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/AppShell.h"
#include "view/ui/FormsView.h"

bool CEditorFrame::SwitchViewMode(int mode, bool codeFile)
{
    if (!m_session) return false;
    if (mode == m_nViewMode) {
        if (codeFile) m_bCodeFileMode = true;
        m_session->SetCodeFileMode(m_bCodeFileMode);
        return true;
    }
    wxBusyCursor busy;
    CUndoHistory& history = m_session->GetHistory();
    if (mode == kRawMode) {
        const bool changed = history.GetChangeCount() != 0;
        // The way back builds the frameset page again from its text, and its frames load their
        // pages from their files: a frame's unsaved edits are saved first (or given up when the
        // user says No), and Cancel keeps the designer.
        if (CPageWindow* top = GetTopPageWindow())
            if (auto* frameset = dynamic_cast<CFramesetElement*>(top->GetView().GetPage().GetFrameset())) {
                bool yesToAll = false;
                if (!frameset->SaveFramePages(yesToAll)) return false;
            }
        // A page that cannot be written stays in the page view.
        if (!ShowUserResult(m_session->WriteTempPageFile())) return false;
        history.SetChangeCount(changed);
        if (CPageWindow* window = GetTopPageWindow()) window->GetView().ClearSelection();
        m_bars.Save();
        CRawEditView1& raw = m_panes.MakeRawView();
        m_bCodeFileMode = codeFile;
        m_nViewMode = kRawMode;
        m_session->SetViewMode(CPageFileSession::RawMode);
        m_session->SetCodeFileMode(codeFile);
        if (CPageWindow* window = GetTopPageWindow()) window->Hide();
        raw.Show();
        m_panes.GetContent()->Layout();
        raw.OnActivateView(true);
        m_bars.FollowViewMode(kRawMode);
    } else {
        // The raw text goes back through the temporary page file and the page is built again
        // from it, keeping its name, kind and changed state.
        const bool changed = history.GetChangeCount() != 0;
        CRawEditView1* raw = m_panes.GetRawView();
        if (raw) raw->OnActivateView(false);
        m_nViewMode = kWysiwygMode;
        m_bCodeFileMode = false;
        m_session->SetViewMode(CPageFileSession::WysiwygMode);
        m_session->SetCodeFileMode(false);
        if (raw) raw->Hide();
        if (CPageWindow* window = GetTopPageWindow()) window->Show();
        m_panes.GetContent()->Layout();
        if (m_session->IsLoaded()) ShowUserResult(m_session->RebuildFromTempPageFile());
        // The page built again has a history of its own.
        CUndoHistory& rebuilt = m_session->GetHistory();
        rebuilt.SetChangeCount(changed || rebuilt.GetChangeCount() != 0);
        m_bars.FollowViewMode(kWysiwygMode);
        ShowModeInStatusBar();
        if (CPageWindow* window = GetPageWindow()) window->SetFocus();
    }
    return true;
}

void CEditorFrame::ShowModeInStatusBar()
{
    IAppShell* shell = GetAppShell();
    if (!shell) return;
    if (m_nViewMode == kRawMode) {
        shell->SetStatusPane(1, LoadResString(IDS_EDITOR_MODE_RAW));
        return;
    }
    // The page view's panes: its mode, and the size the next typed characters take.
    shell->SetStatusPane(1, LoadResString(IDS_EDITOR_MODE_WYSIWYG));
    CFormatBar* format = m_bars.GetFormatBar();
    shell->SetStatusPane(2, format ? format->State().SizeText() : CString());
}

void CEditorFrame::SetViewMode(int mode)
{
    // Only the page view is here so far; the raw HTML view comes with the Code pane.
    if (mode == kWysiwygMode) m_nViewMode = mode;
}

void CEditorFrame::ReopenSelectedPage(bool code)
{
    // The Code tab shows the page's script file as text; Layout shows the page.
    if (code) {
        m_nViewMode = kRawMode;
        m_bCodeFileMode = true;
        if (m_session) {
            m_session->SetViewMode(CPageFileSession::RawMode);
            m_session->SetCodeFileMode(true);
        }
        if (!m_panes.GetRawView() && m_session && m_session->IsLoaded()) {
            // Made by the switch; the page written there first is replaced by the script file.
            m_nViewMode = kWysiwygMode;
            SwitchViewMode(kRawMode, true);
        } else if (!m_panes.GetRawView()) {
            // Straight from the preview no page is open to write: the raw view comes empty and
            // the script opened below fills it.
            m_panes.MakeRawView();
        }
        m_panes.ShowPane(kPaneCode);
        m_bars.FollowViewMode(kRawMode);
        ShowModeInStatusBar();
    } else if (m_nViewMode == kRawMode) {
        m_nViewMode = kWysiwygMode;
        m_bCodeFileMode = false;
        if (m_session) {
            m_session->SetViewMode(CPageFileSession::WysiwygMode);
            m_session->SetCodeFileMode(false);
        }
        m_panes.ShowPane(kPaneLayout);
        m_bars.FollowViewMode(kWysiwygMode);
        ShowModeInStatusBar();
    }
}
