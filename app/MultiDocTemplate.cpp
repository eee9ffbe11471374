/*
 * Creates documents, and the MDI child frames that show them, from class information given at
 * construction. The base class makes the document and its view; CreateFrameFor gets from the
 * document back to its template and so to the frame class to create. It needs a document made by
 * such a template and an MDI parent frame as the program's top window, and returns null otherwise.
 */
#include "app/MultiDocTemplate.h"

#include <wx/app.h>
#include <wx/docmdi.h>

#include "app/MaxMDIChild.h"

// The part of docString before the first line break becomes the description. wxTEMPLATE_INVISIBLE
// keeps the template out of the choices wxWidgets offers the user.
CMultiDocTemplate::CMultiDocTemplate(wxDocManager* manager, unsigned resourceId, const wxString& docString,
                                     wxClassInfo* docClass, wxClassInfo* frameClass, wxClassInfo* viewClass)
    : wxDocTemplate(manager, docString.BeforeFirst('\n'), wxString(), wxString(), wxString(), wxString(), wxString(),
                    docClass, viewClass, wxTEMPLATE_INVISIBLE),
      m_resourceId(resourceId), m_frameClass(frameClass)
{
}

wxDocument* CMultiDocTemplate::OpenNewDocument()
{
    return CreateDocument(wxString(), wxDOC_NEW);
}

wxFrame* CMultiDocTemplate::CreateFrameFor(wxDocument* doc, wxView* view)
{
    auto* templ = doc ? dynamic_cast<CMultiDocTemplate*>(doc->GetDocumentTemplate()) : nullptr;
    auto* parent = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxDocMDIParentFrame);
    // A null doc gives a null templ, so past this line doc can be used without another test.
    if (!templ || !templ->m_frameClass || !parent) return nullptr;
    // CreateObject runs just the default constructor; the window itself comes from Create below,
    // which is why the style can still be chosen by the frame's class.
    auto* frame = wxDynamicCast(templ->m_frameClass->CreateObject(), wxDocMDIChildFrame);
    if (!frame) return nullptr;
    const bool maximised = frame->IsKindOf(wxCLASSINFO(CMaxMDIChild));
    const long style = maximised ? CMaxMDIChild::kStyle : wxDEFAULT_FRAME_STYLE;
    if (!frame->Create(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition, wxDefaultSize,
                       style)) {
        delete frame;
        return nullptr;
    }
    if (maximised) frame->Maximize(true);
    return frame;
}
