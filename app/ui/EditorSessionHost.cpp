/*
 * Forwards the page editor's session calls to the application environment, which holds the state;
 * the host keeps only a reference, so the environment must outlive it.
 */
#include "app/ui/EditorSessionHost.h"

#include "app/AppEnvironment.h"
#include "platform/core/UserPrompt.h"

void CEditorSessionHost::BeginEditorSession(wxFrame* editor, const CString& profileFile)
{
    m_env.m_activeEditorFrame = editor;
    m_env.InitEditorSession(profileFile);
}

bool CEditorSessionHost::EndEditorSession(wxFrame* editor, const CString& profileFile)
{
    // Only the frame recorded last can end the session: if B began after A, A's call returns false
    // and leaves B's session running.
    if (!editor || m_env.m_activeEditorFrame != editor) return false;
    // Cleared before the environment ends the session, so GetActiveEditor already returns null
    // during that call.
    m_env.m_activeEditorFrame = nullptr;
    m_env.EndEditorSession(profileFile);
    return true;
}

wxFrame* CEditorSessionHost::GetActiveEditor() const
{
    return m_env.m_activeEditorFrame;
}

CLocalRecentFileList* CEditorSessionHost::GetRecentPages() const
{
    return m_env.GetLocalRecentList();
}

CString CEditorSessionHost::GetTempPageFile() const
{
    return m_env.GetTempFileName();
}

CString CEditorSessionHost::GetTempFolder() const
{
    return m_env.GetTempFolder();
}

bool CEditorSessionHost::CopyToTempPageFile(const CString& source)
{
    return m_env.CopyToTempFile(source) != FALSE;
}

bool CEditorSessionHost::IsBackgroundImageShown() const
{
    return m_env.m_bShowBackgroundImage;
}

void CEditorSessionHost::SetBackgroundImageShown(bool shown)
{
    m_env.m_bShowBackgroundImage = shown;
}

CUserResult CEditorSessionHost::RunTutorial(const CString& installFolder)
{
    return m_env.RunTutorial(installFolder);
}
