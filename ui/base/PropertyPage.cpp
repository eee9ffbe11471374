/*
 * Gives a page object a window for one run of its sheet and moves values between the controls and
 * the page's members. createWindow runs BuildPage and then OnInitDialog; later activations refresh
 * the controls, and leaving the page reads them back through UpdateData. m_pWnd is null while
 * there is no window, and UpdateData and GetDlgItem accept that state.
 */
#include "ui/base/PropertyPage.h"

#include <wx/xrc/xmlres.h>

#include "ui/base/PropertySheet.h"
#include "platform/core/StringTable.h"
#include "ui/base/XrcResources.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : m_nIDTemplate(templateId)
{
    if (captionId != 0) m_strCaption = LoadResString(captionId);
}

CPropertyPage::~CPropertyPage()
{
    // The window belongs to the sheet (and goes with it); the sheet must not reach this page
    // any more. Handlers bound with the page as handler are unbound by wx itself.
    if (m_pSheet) m_pSheet->pageGone(this);
}

wxWindow* CPropertyPage::GetDlgItem(int id) const
{
    return m_pWnd ? m_pWnd->FindWindow(id) : nullptr;
}

bool CPropertyPage::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, wxID_ANY);
    return true;
}

bool CPropertyPage::LoadFromXrc(wxWindow* parent, const char* resourceName)
{
    RegisterXrcHandlers();
    m_pWnd = wxXmlResource::Get()->LoadPanel(parent, resourceName);
    return m_pWnd != nullptr;
}

BOOL CPropertyPage::UpdateData(BOOL saveAndValidate)
{
    if (!m_pWnd) return TRUE;
    CDataExchange dx(m_pWnd, saveAndValidate);
    if (saveAndValidate) {
        // These checks come before DoDataExchange, so when one fails the members listed there keep
        // their old values.
        if (!m_pWnd->Validate() || !m_pWnd->TransferDataFromWindow() || !TextFieldsFitCodePage(m_pWnd)) return FALSE;
        DoDataExchange(&dx);
        return dx.Failed() ? FALSE : TRUE;
    }
    m_pWnd->TransferDataToWindow();
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CPropertyPage::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnSetActive()
{
    // OnInitDialog has by default just filled the controls, so the first activation of a run skips
    // a second copy.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

bool CPropertyPage::createWindow(wxWindow* holder)
{
    m_bFirstSetActive = true;
    if (!BuildPage(holder) || !m_pWnd) return false;
    OnInitDialog();
    return true;
}

wxSize CPropertyPage::measureWindow(wxWindow* holder)
{
    if (m_pWnd || !BuildPage(holder) || !m_pWnd) return wxDefaultSize;
    const wxSize size = m_pWnd->GetBestSize();
    // Clearing the pointer lets createWindow build the real window later. BuildPage can thus run
    // twice in one run and must allow it.
    m_pWnd->Destroy();
    m_pWnd = nullptr;
    return size;
}

void CPropertyPage::sheetGone()
{
    m_pWnd = nullptr;
    m_pSheet = nullptr;
}
