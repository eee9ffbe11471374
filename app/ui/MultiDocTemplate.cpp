/*
 * Makes a step's document, view and child frame, from the GoStepFactory where it has a maker and
 * otherwise from the class infos given to the constructor. OpenNewDocument starts the chain:
 * wxDocTemplate calls the DoCreate overrides, and CMosswickView::OnCreate comes back to
 * CreateFrameFor, which finds the template again through the document.
 */
#include "app/ui/MultiDocTemplate.h"

#include <wx/app.h>
#include <wx/docmdi.h>

#include "app/ui/MaxMDIChild.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/MosswickDoc.h"
#include "app/ui/MosswickView.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"

namespace {

// A step's document without a name of its own (the style gallery's, the site designer's) shows
// the open web's name on its tab; the editor names its page itself.
wxString TabTitleOf(wxDocument* doc)
{
    if (!doc->GetTitle().empty() || !doc->GetFilename().empty()) return doc->GetUserReadableName();
    CMosswickApp* app = GetMosswickApp();
    CString folder = app ? app->m_webFolder : CString();
    // Trailing separators would hide the last folder name: "/webs/shop//" is cut to "/webs/shop".
    // A folder made only of separators ends up empty, and the tab then falls back to the
    // document's readable name.
    while (!folder.IsEmpty() && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    const CString name = FileNameOf(folder);
    return name.IsEmpty() ? doc->GetUserReadableName() : ToWx(name);
}

} // namespace

CMultiDocTemplate::CMultiDocTemplate(wxDocManager* manager, unsigned resourceId, const wxString& docString,
                                     wxClassInfo* docClass, wxClassInfo* frameClass, wxClassInfo* viewClass)
    : wxDocTemplate(manager, docString.BeforeFirst('\n'), wxString(), wxString(), wxString(), wxString(), wxString(),
                    docClass, viewClass, wxTEMPLATE_INVISIBLE),
      m_resourceId(resourceId), m_frameClass(frameClass)
{
}

CMultiDocTemplate::CMultiDocTemplate(wxDocManager* manager, unsigned resourceId, const wxString& docString,
                                     const GoStepFactory& factory)
    : CMultiDocTemplate(manager, resourceId, docString, wxCLASSINFO(CMosswickDoc), wxCLASSINFO(CMaxMDIChild),
                        wxCLASSINFO(CMosswickView))
{
    // The delegated constructor has already set the default classes, which serve for each maker
    // the factory leaves empty.
    m_factory = factory;
}

wxDocument* CMultiDocTemplate::DoCreateDocument()
{
    return m_factory.makeDocument ? m_factory.makeDocument() : wxDocTemplate::DoCreateDocument();
}

wxView* CMultiDocTemplate::DoCreateView()
{
    return m_factory.makeView ? m_factory.makeView() : wxDocTemplate::DoCreateView();
}

wxDocument* CMultiDocTemplate::OpenNewDocument()
{
    return CreateDocument(wxString(), wxDOC_NEW);
}

wxFrame* CMultiDocTemplate::CreateFrameFor(wxDocument* doc, wxView* view)
{
    auto* templ = doc ? dynamic_cast<CMultiDocTemplate*>(doc->GetDocumentTemplate()) : nullptr;
    // The main frame must already be the application's top window, or no child frame can be made.
    auto* parent = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxDocMDIParentFrame);
    if (!templ || !parent) return nullptr;
    wxDocMDIChildFrame* frame = nullptr;
    if (templ->m_factory.makeFrame)
        frame = templ->m_factory.makeFrame();
    else if (templ->m_frameClass)
        frame = wxDynamicCast(templ->m_frameClass->CreateObject(), wxDocMDIChildFrame);
    if (!frame) return nullptr;
    const bool maximised = frame->IsKindOf(wxCLASSINFO(CMaxMDIChild));
    const long style = maximised ? CMaxMDIChild::kStyle : wxDEFAULT_FRAME_STYLE;
    if (!frame->Create(doc, view, parent, wxID_ANY, TabTitleOf(doc), wxDefaultPosition, wxDefaultSize, style)) {
        // Creation failed, so the frame is deleted here; no one else owns it yet.
        delete frame;
        return nullptr;
    }
    if (maximised) frame->Maximize(true);
    return frame;
}
