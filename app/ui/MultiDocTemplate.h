#pragma once
// A document template that also names its child-frame class, as the program's three templates
// do (document, frame, view). Views create their frame through CreateFrameFor.

#include <wx/docview.h>

#include "app/GoSteps.h"

class CMultiDocTemplate : public wxDocTemplate
{
public:
    CMultiDocTemplate(wxDocManager* manager, unsigned resourceId, const wxString& docString, wxClassInfo* docClass,
                      wxClassInfo* frameClass, wxClassInfo* viewClass);
    // A Go step's template: its document, frame and view come from the step's factory; what the
    // factory leaves out is the program's plain document, a maximised child frame and a plain
    // view.
    CMultiDocTemplate(wxDocManager* manager, unsigned resourceId, const wxString& docString,
                      const GoStepFactory& factory);

    unsigned GetResourceId() const { return m_resourceId; }
    wxClassInfo* GetFrameClassInfo() const { return m_frameClass; }

    // Opens a new, untitled document of this template (shown).
    wxDocument* OpenNewDocument();

    // Creates the template's child frame for a view of one of its documents, as a child of the
    // main frame; null when the frame class cannot make one.
    static wxFrame* CreateFrameFor(wxDocument* doc, wxView* view);

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;

private:
    unsigned m_resourceId;
    wxClassInfo* m_frameClass;
    GoStepFactory m_factory;
};
