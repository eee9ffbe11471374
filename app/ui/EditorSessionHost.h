#pragma once
// The application's answer to what the page editor keeps for the whole run (IEditorSessionHost):
// the environment's active editor frame, recent pages, temporary page file and background
// picture switch, and its tutorial program.

#include "ui/base/AppHooks.h"

class CAppEnvironment;

class CEditorSessionHost : public IEditorSessionHost
{
public:
    explicit CEditorSessionHost(CAppEnvironment& env) : m_env(env) {}

    void BeginEditorSession(wxFrame* editor, const CString& profileFile) override;
    bool EndEditorSession(wxFrame* editor, const CString& profileFile) override;
    wxFrame* GetActiveEditor() const override;
    CLocalRecentFileList* GetRecentPages() const override;
    CString GetTempPageFile() const override;
    CString GetTempFolder() const override;
    bool CopyToTempPageFile(const CString& source) override;
    bool IsBackgroundImageShown() const override;
    void SetBackgroundImageShown(bool shown) override;
    CUserResult RunTutorial(const CString& installFolder) override;

private:
    CAppEnvironment& m_env;
};
