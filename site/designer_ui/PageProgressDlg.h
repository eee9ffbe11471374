#pragma once
// The progress dialog of a run over a web's pages: "Page N of M", the page in hand and a Cancel
// button. Cancel stops the run before its next page, so every page keeps either its old or its
// new file. The dialog appears with the first page count and goes with the object.

#include <memory>

#include "site/designer/DesignProgress.h"

class wxProgressDialog;
class wxWindow;

class CPageProgressDlg : public CDesignProgress
{
public:
    explicit CPageProgressDlg(wxWindow* parent);
    ~CPageProgressDlg() override;
    CPageProgressDlg(const CPageProgressDlg&) = delete;
    CPageProgressDlg& operator=(const CPageProgressDlg&) = delete;

    void ShowProgress(const CString& caption, const CString& detail) override;
    void HideProgress() override;
    bool ShowPageCount(int done, int total) override;

    bool WasCancelled() const { return m_bCancelled; }
    wxProgressDialog* GetDialog() const { return m_pDialog.get(); }

private:
    wxWindow* m_pParent;
    std::unique_ptr<wxProgressDialog> m_pDialog;
    CString m_strDetail;
    int m_nDone = 0;
    int m_nTotal = 0;
    bool m_bCancelled = false;
};
