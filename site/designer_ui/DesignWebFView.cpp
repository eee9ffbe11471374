#include "site/designer_ui/DesignWebFView.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "app/MainFrame.h"
#include "app/MosswickApp.h"
#include "app/MultiDocTemplate.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/designer_ui/DesignWebForm.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDesignWebFView, wxView);

CDesignerSetup CDesignWebFView::SetupFromApp()
{
    CDesignerSetup setup;
    if (const CMosswickApp* app = GetMosswickApp()) {
        setup.installFolder = app->m_installFolder;
        setup.webFolder = app->m_webFolder;
        setup.dataFolder = app->m_dataFolder;
        setup.webName = app->m_webSiteName;
        setup.styleName = app->m_styleName;
    }
    return setup;
}

bool CDesignWebFView::OnCreate(wxDocument* doc, long)
{
    wxFrame* frame = CMultiDocTemplate::CreateFrameFor(doc, this);
    if (!frame) return false;
    SetFrame(frame);
    frame->Show();
    CreateForm(frame, SetupFromApp());
    return true;
}

CDesignWebForm* CDesignWebFView::CreateForm(wxWindow* parent, const CDesignerSetup& setup, CAddPageUi* ui)
{
    m_pForm = new CDesignWebForm(parent, setup, ui);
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
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (m_pForm) m_pForm->HideProgress();
    if (deleteWindow) {
        if (wxWindow* frame = GetFrame()) {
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
    if (CMainFrame* frame = GetMainFrame()) frame->ShowProgress(show ? TRUE : FALSE);
}

void CDesignWebFView::StepProgress()
{
    if (CMainFrame* frame = GetMainFrame()) frame->StepProgress();
}

void CDesignWebFView::SetStatusMessage(const CString& text)
{
    if (CMainFrame* frame = GetMainFrame()) frame->SetStatusMessage(text);
}
