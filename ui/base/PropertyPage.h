#pragma once
// CPropertyPage: one page of a CPropertySheet or wizard. The page object outlives its window:
// the sheet creates the page's window the first time the page becomes active and destroys it
// with the sheet, so a page object (a member of the main frame, say) can serve several runs;
// each run creates a fresh window and calls OnInitDialog again, and member values carry over.
//
// A derived page builds its controls in BuildPage (LoadFromXrc loads a panel resource; in XRC a
// control named by its number, name="1015", keeps that id), binds its handlers to GetWnd() with
// itself as handler (a page is a wxEvtHandler, so the bindings go away with it) and lists its
// members in DoDataExchange.

#include <wx/event.h>
#include <wx/panel.h>

#include "ui/base/DataExchange.h"
#include "ui/base/DialogIds.h"
#include "platform/core/CString.h"

class CPropertySheet;

class CPropertyPage : public wxEvtHandler
{
public:
    CPropertyPage(UINT templateId, UINT captionId = 0);
    ~CPropertyPage() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The tab text: the caption string's text, else the one given to SetCaption.
    CString GetCaption() const { return m_strCaption; }
    void SetCaption(const char* caption) { m_strCaption = caption; }

    // The page's window while the sheet runs, else nullptr.
    wxWindow* GetWnd() const { return m_pWnd; }
    wxWindow* GetDlgItem(int id) const;
    CPropertySheet* GetParentSheet() const { return m_pSheet; }

    // Called when the page becomes active; FALSE keeps the previous page. The default copies
    // the members to the controls on every activation but the first.
    virtual BOOL OnSetActive();
    // Called before the page is left (also before OK); FALSE keeps it. Default: UpdateData(TRUE).
    virtual BOOL OnKillActive();

    // TRUE: controls to members (with validation); FALSE: members to controls. FALSE when a
    // value did not validate.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void OnOK() {}
    virtual void OnCancel() {}
    // Wizard buttons: 0 goes to the neighbouring page, -1 stays, any other value is the
    // template id of the page to go to.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    // TRUE lets the wizard end with ID_WIZFINISH.
    virtual BOOL OnWizardFinish() { return TRUE; }

protected:
    // Creates the page's window as a child of `parent` and stores it in m_pWnd. Default: an
    // empty panel.
    virtual bool BuildPage(wxWindow* parent);
    bool LoadFromXrc(wxWindow* parent, const char* resourceName);
    // After the window is built, once per run. Default: UpdateData(FALSE).
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}

    UINT m_nIDTemplate;
    CString m_strCaption;
    wxWindow* m_pWnd = nullptr;

private:
    friend class CPropertySheet;
    bool createWindow(wxWindow* holder);
    // The size the page's window asks for, learnt by building it into `holder` and throwing it
    // away again; wxDefaultSize when it cannot be built.
    wxSize measureWindow(wxWindow* holder);
    void sheetGone();

    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
};
