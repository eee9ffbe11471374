#pragma once
// CPropertySheet: a dialog of pages with tabs (or, in wizard mode, one page at a time with
// Back, Next and Finish). It stands where the class library's property sheet stood and keeps
// its order of events: the first page becomes active when the sheet opens; leaving a page asks
// its OnKillActive; OK asks the active page's OnKillActive, then gives every page that was shown
// its OnOK and ends with IDOK; Cancel gives them OnCancel and ends with IDCANCEL; a wizard's
// Finish asks the active page's OnWizardFinish and ends with ID_WIZFINISH.
//
// Buttons keep their ids: OK 1, Cancel 2, Apply ID_APPLY_NOW, Help 9; Back ID_WIZBACK, Next
// ID_WIZNEXT, Finish ID_WIZFINISH. F1 sends ID_HELP. Escape and the close box send IDCANCEL.
// The pages are not owned: they are usually members of the derived sheet or of a longer-lived
// object, and they keep their values from one run to the next.

#include <map>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>

#include "ui/base/PropertyPage.h"
#include "ui/base/WizardButtons.h"

class wxBookCtrlBase;
class wxBoxSizer;

class CPropertySheet : public wxDialog
{
public:
    CPropertySheet(UINT captionId, wxWindow* parent = nullptr, UINT selectPage = 0);
    CPropertySheet(const char* caption, wxWindow* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (when it agrees) and activates another. False when refused.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    const CString& GetCaption() const { return m_strCaption; }
    void SetCaption(const char* caption);

    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }

    // Creates the window (once): buttons, pages, the first page active. DoModal does it itself.
    bool CreateSheetWindow();
    virtual int DoModal();
    void EndDialog(int result);

    // One of the sheet's own buttons, or nullptr.
    wxButton* GetButton(int id) const;

    // A command of the sheet's buttons or keys. Returns TRUE when handled.
    virtual BOOL OnCommand(int id);

    // Wizard mode: the standard handling of the wizard-button flags (see WizardButtons.h).
    virtual void SetWizardButtons(DWORD flags);

    // The sheet header, as far as the program reads or sets it.
    struct Header
    {
        DWORD dwFlags = 0;
    } m_psh;

protected:
    // After the buttons exist and before the first page becomes active.
    virtual BOOL OnInitDialog() { return TRUE; }
    // Help for the active page's template id.
    virtual void OnHelp();

    // Shows the wizard buttons as m_wizButtons says.
    void ApplyWizardButtons();

    wxWindow* m_pParentWnd;
    UINT m_nStartPage;
    CString m_strCaption;
    WizardButtonState m_wizButtons;

private:
    friend class CPropertyPage;
    void pageGone(CPropertyPage* page);
    void buildButtons(wxBoxSizer* row);
    void focusFirstField(CPropertyPage* page);
    bool activate(int index, bool askLeave);
    bool ensureCreated(int index);
    void fitToPages();
    void sizeHoldersToLargestPage();
    void onButton(wxCommandEvent& event);
    void okCommand();
    void cancelCommand();
    void wizardStep(int direction);
    void finishCommand();

    std::vector<CPropertyPage*> m_pages;
    std::vector<wxWindow*> m_holders;
    std::map<int, wxButton*> m_buttons;
    wxBookCtrlBase* m_book = nullptr;
    int m_nActive = -1;
    bool m_created = false;
    bool m_switching = false;
};
