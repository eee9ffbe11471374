#pragma once
// The site designer's child frame: always maximised in the workspace.

#include <wx/docmdi.h>

class CMaxMDIChild : public wxDocMDIChildFrame
{
public:
    CMaxMDIChild() = default;
    // The style every designer frame gets, whatever its creator asked for.
    static constexpr long kStyle = wxDEFAULT_FRAME_STYLE | wxMAXIMIZE;

private:
    wxDECLARE_DYNAMIC_CLASS(CMaxMDIChild);
};
