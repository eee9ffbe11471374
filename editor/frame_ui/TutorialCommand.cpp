// The editor's part in the designer tutorial: Help > Run Designer Tutorial, and the recording
// folder the tutorial's preparation of the editor makes current.

#include <wx/filefn.h>
#include <wx/stdpaths.h>

#include "editor/frame_ui/EditorCommandRouter.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/TutorialFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"

namespace {

CString InstallFolder()
{
    IAppShell* shell = GetAppShell();
    return shell ? shell->GetOpenWeb().installFolder : CString();
}

} // namespace

void CEditorCommandRouter::OnRunTutorial(wxCommandEvent&)
{
    if (!RunWelcomeDialog(&m_frame)) return;
    // The tutorial starts on an empty page; a page the user keeps (Cancel) stops it.
    if (!ShowUserResult(m_frame.Session().NewPage())) return;
    // The tutorial's recordings expect the editor at its full size (a tabbed child frame always
    // has it).
    m_frame.Maximize(true);
    if (IEditorSessionHost* host = GetEditorSessionHost()) ShowUserResult(host->RunTutorial(InstallFolder()));
}

void CEditorFrame::EnterRecordingFolder()
{
    const CString programFolder = FolderOf(FromWx(wxStandardPaths::Get().GetExecutablePath()));
    // The profile reader finds the file whatever the case of its name.
    const CString folder = TutorialRecordingFolder(programFolder, JoinPath(InstallFolder(), kTutorialSettingsFile));
    wxSetWorkingDirectory(ToWx(folder));
}
