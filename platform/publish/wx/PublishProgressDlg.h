#pragma once
// The progress of a publish: the file being sent, how far along, and a Cancel button.

#include <memory>

#include <wx/progdlg.h>

#include "platform/core/CString.h"
#include "platform/publish/Publisher.h"

class CPublishProgressDlg
{
public:
    CPublishProgressDlg(wxWindow* parent, const CString& title);
    ~CPublishProgressDlg();

    // Shows the state; false once the user pressed Cancel.
    bool Update(const CPublishProgress& progress);
    PublishProgressCallback Callback();
    CString Message() const;
    wxProgressDialog* Dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<wxProgressDialog> m_dialog;
    CString m_lastFile;
    int m_lastStage = -1;
    long long m_lastTick = 0;
};
