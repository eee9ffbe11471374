#pragma once
// The view of the Build Web step: a maximised child frame holding the designer's window. It
// takes the web's folders and names from the application's shell, lends the main window's status
// and progress to the page graphics, and decides with the document whether leaving the designer
// rebuilds the web.

#include <wx/docview.h>

#include "site/styles/StyleGraphics.h"
#include "ui/base/SiteDesignerClose.h"

class CAddPageUi;
class CDesignWebForm;
struct CDesignerSetup;

class CDesignWebFView : public wxView, public ISiteDesignerClose, private CStyleGraphicsProgress
{
public:
    CDesignWebFView() = default;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // The folders and names of the open web, as the application's shell gives them.
    static CDesignerSetup SetupFromApp();
    CDesignWebForm* GetForm() const { return m_pForm; }
    // Makes the designer's window in `parent` and starts it (OnCreate does this in the view's
    // frame with the application's setup); `ui` as for the window.
    CDesignWebForm* CreateForm(wxWindow* parent, const CDesignerSetup& setup, CAddPageUi* ui = nullptr);

    // ---- ISiteDesignerClose ----
    bool IsTreeModified() const override;
    bool IsApplyPending() const override { return m_bApplyPending; }
    void ClearApplyPending() override { m_bApplyPending = false; }
    void ApplyStyleSheet(BOOL allPages, BOOL force) override;
    void SetApplyPending() { m_bApplyPending = true; }

private:
    // The main window's status bar and progress gauge, when there is a main window.
    void ShowProgress(bool show) override;
    void StepProgress() override;
    void SetStatusMessage(const CString& text) override;

    CDesignWebForm* m_pForm = nullptr;
    bool m_bApplyPending = false;

    wxDECLARE_DYNAMIC_CLASS(CDesignWebFView);
};
