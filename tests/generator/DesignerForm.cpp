/*
 * Puts the site designer's form into a frame for window tests and takes both down again. Open
 * closes any earlier window, fills the setup from the test web's folders, and shows the frame
 * before the form's initial update. The frame and form pointers do not own anything and are null
 * after Close.
 */
#include "tests/generator/DesignerForm.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignerUi.h"
#include "tests/dialogs/WxTestApp.h"

CDesignWebForm* CDesignerFormWindow::Open(const DesignerWeb& web, int selectType)
{
    Close();
    frame = new wxFrame(nullptr, wxID_ANY, "Build Web", wxDefaultPosition, wxSize(640, 480));
    CDesignerSetup setup;
    setup.installFolder = web.install;
    setup.webFolder = web.web;
    setup.dataFolder = web.web + "db/";
    setup.webName = "Acme Trading";
    setup.styleName = "meadow";
    m_ui = std::make_unique<CDesignerUi>(frame, web.web);
    form = new CDesignWebForm(frame, setup, m_ui.get());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(form, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    form->OnInitialUpdate();
    if (selectType) {
        CSiteTree& tree = form->Tree();
        for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
            if (i->GetPage() && i->GetPage()->m_nPageType == selectType) {
                tree.SelectItem(i);
                break;
            }
    }
    form->UpdateButtons();
    return form;
}

void CDesignerFormWindow::Close()
{
    if (frame) frame->Destroy();
    frame = nullptr;
    form = nullptr;
    // Destroy may put off deleting the frame, so events are pumped before m_ui is released,
    // because the form was given a pointer to it.
    Pump();
    m_ui.reset();
}
