/*
 * Hosts the designer's form in a document frame and connects it to the application shell. Status
 * texts and progress steps from the form and its graphics come back to this view, which passes
 * them on when a shell exists and drops them otherwise. The view refers to the form without owning
 * it: the form is a child of the frame and goes with it.
 */
#include "site/designer_ui/DesignWebFView.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/designer_ui/DesignWebForm.h"
#include "ui/base/AppShell.h"

// Lets the document framework create the view by its class information, which requires the default
// constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CDesignWebFView, wxView);

CDesignerSetup CDesignWebFView::SetupFromApp()
{
    CDesignerSetup setup;
    // Without a shell the setup keeps its default values.
    if (const IAppShell* shell = GetAppShell()) {
        const OpenWebInfo web = shell->GetOpenWeb();
        setup.installFolder = web.installFolder;
        setup.webFolder = web.webFolder;
        setup.dataFolder = web.dataFolder;
        setup.webName = web.webName;
        setup.styleName = web.styleName;
    }
    return setup;
}

bool CDesignWebFView::OnCreate(wxDocument* doc, long)
{
    IAppShell* shell = GetAppShell();
    wxFrame* frame = shell ? shell->CreateDocumentFrame(doc, this) : nullptr;
    // Returning false makes the creation of the view fail; no form exists at that point.
    if (!frame) return false;
    SetFrame(frame);
    frame->Show();
    CreateForm(frame, SetupFromApp());
    return true;
}

CDesignWebForm* CDesignWebFView::CreateForm(wxWindow* parent, const CDesignerSetup& setup, CAddPageUi* ui)
{
    m_pForm = new CDesignWebForm(parent, setup, ui);
    // The progress and status receivers are connected before OnInitialUpdate, which already reads
    // the index and may report progress.
    m_pForm->Generator().SetGraphicsProgress(this);
    m_pForm->SetStatusSink(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pForm, 1, wxEXPAND);
    parent->SetSizer(sizer);
    parent->Layout();
    m_pForm->OnInitialUpdate();
    return m_pForm;
}

bool CDesignWebFView::OnClose(bool deleteWindow)
{
    // The base call may refuse the close; the form and frame are then left untouched.
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (m_pForm) m_pForm->HideProgress();
    if (deleteWindow) {
        if (wxWindow* frame = GetFrame()) {
            // The pointer is cleared before the frame takes the form down, so later calls such as
            // IsTreeModified find no form instead of a dead one.
            m_pForm = nullptr;
            SetFrame(nullptr);
            frame->Destroy();
        }
    }
    return true;
}

bool CDesignWebFView::IsTreeModified() const
{
    return m_pForm && m_pForm->Applier().IsModified();
}

void CDesignWebFView::ApplyStyleSheet(BOOL allPages, BOOL force)
{
    if (m_pForm) m_pForm->ApplyStyleSheet(allPages, force);
}

void CDesignWebFView::ShowProgress(bool show)
{
    if (IAppShell* shell = GetAppShell()) shell->ShowProgress(show);
}

void CDesignWebFView::StepProgress()
{
    if (IAppShell* shell = GetAppShell()) shell->StepProgress();
}

void CDesignWebFView::SetStatusMessage(const CString& text)
{
    if (IAppShell* shell = GetAppShell()) shell->SetStatusMessage(text);
}
