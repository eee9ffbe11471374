#pragma once
// The empty view that the style-selection and page-editor templates name: their frames fill the
// window with panes of their own.

#include <wx/docview.h>

class CMosswickView : public wxView
{
public:
    CMosswickView() = default;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CMosswickView);
};
