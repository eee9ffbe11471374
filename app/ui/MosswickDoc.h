#pragma once
// The document of the style-selection and site-designer steps. It holds no data of its own (the
// web lives in its folder and in the application object); closing it may regenerate the web.

#include <wx/docview.h>

class CMosswickDoc : public wxDocument
{
public:
    CMosswickDoc() = default;
    bool OnNewDocument() override;
    bool OnCloseDocument() override;
    // Never written or read as a file.
    bool IsModified() const override { return false; }

private:
    // wx closes a document once itself and once more for each view it closes; the decision
    // taken on closing is taken once.
    bool m_closeDecided = false;

    wxDECLARE_DYNAMIC_CLASS(CMosswickDoc);
};
