/*
 * Gets the view its child frame from the document's template, and destroys that frame on close.
 */
#include "app/ui/MosswickView.h"

#include "app/ui/MultiDocTemplate.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMosswickView, wxView);

bool CMosswickView::OnCreate(wxDocument* doc, long)
{
    wxFrame* frame = CMultiDocTemplate::CreateFrameFor(doc, this);
    if (!frame) return false;
    SetFrame(frame);
    frame->Show();
    return true;
}

bool CMosswickView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (deleteWindow) {
        if (wxWindow* frame = GetFrame()) {
            // Cleared first: Destroy may delete the frame later, and the view must not keep it.
            SetFrame(nullptr);
            frame->Destroy();
        }
    }
    return true;
}
