/*
 * Passes a closing document's first view, and whether the main frame is itself closing, to
 * PrepareDocumentClose once, before wxDocument's own close takes the views down.
 */
#include "app/ui/MosswickDoc.h"

#include "app/DocumentClose.h"
#include "app/ui/MainFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMosswickDoc, wxDocument);

bool CMosswickDoc::OnNewDocument()
{
    return wxDocument::OnNewDocument();
}

bool CMosswickDoc::OnCloseDocument()
{
    if (!m_closeDecided) {
        m_closeDecided = true;
        CMainFrame* frame = GetMainFrame();
        const bool closing = frame && frame->IsClosing();
        PrepareDocumentClose(dynamic_cast<ISiteDesignerClose*>(GetFirstView()), closing);
    }
    return wxDocument::OnCloseDocument();
}
