/*
 * Feeds page counts and a stored detail line into a wxProgressDialog, made on the first count
 * above one, and turns its Cancel button into a false return that every later count repeats.
 */
#include "site/designer_ui/PageProgressDlg.h"

#include <wx/progdlg.h>

#include "platform/core/wx/WxText.h"

namespace {

wxString PageText(int done, int total, const CString& detail)
{
    // `done` counts finished pages, so the page in hand is one more: with 2 of 5 done the text is
    // "Page 3 of 5", and with 5 of 5 done it stays "Page 5 of 5".
    wxString text = wxString::Format("Page %d of %d", done < total ? done + 1 : total, total);
    if (!detail.IsEmpty()) text += "\n" + ToWx(detail);
    return text;
}

} // namespace

CPageProgressDlg::CPageProgressDlg(wxWindow* parent) : m_pParent(parent) {}

CPageProgressDlg::~CPageProgressDlg() = default;

void CPageProgressDlg::ShowProgress(const CString&, const CString& detail)
{
    m_strDetail = detail;
}

void CPageProgressDlg::HideProgress()
{
    m_pDialog.reset();
}

bool CPageProgressDlg::ShowPageCount(int done, int total)
{
    if (m_bCancelled) return false;
    m_nDone = done;
    m_nTotal = total;
    // One page goes by too fast to be worth a window.
    if (total <= 1) return true;
    if (!m_pDialog) {
        m_pDialog = std::make_unique<wxProgressDialog>(
            "Building Pages", PageText(done, total, m_strDetail), total, m_pParent,
            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    }
    // Update also lets the window repaint and take the Cancel click.
    if (!m_pDialog->Update(done, PageText(done, total, m_strDetail))) m_bCancelled = true;
    return !m_bCancelled;
}
