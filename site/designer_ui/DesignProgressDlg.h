#pragma once
// The designer's modeless progress window: a caption and a detail line while the style is
// applied.

#include <wx/dialog.h>

#include "platform/core/CString.h"

class wxStaticText;

class CDesignProgressDlg : public wxDialog
{
public:
    enum { IDD = 294, IDC_CAPTION = 1181, IDC_DETAIL = 1209 };

    explicit CDesignProgressDlg(wxWindow* owner);
    void SetTexts(const CString& caption, const CString& detail);

private:
    wxStaticText* m_pCaption = nullptr;
    wxStaticText* m_pDetail = nullptr;
};
