#pragma once
// CContextHelpDialog: the base of the program's ordinary modal dialogs. It keeps its template
// id as its help id and turns every Help button (IDHELP, ID_HELP, or the templates' own 1087)
// into a help request for that id.
//
// A derived dialog builds its window in BuildWindow (by default an empty dialog; LoadFromXrc
// loads a dialog resource into this object; in XRC a control named by its number, name="1087",
// keeps that id), lists its members in DoDataExchange, handles its commands in OnCommand and
// runs with DoModal, which returns IDOK, IDCANCEL or the id given to EndDialog.
// Buttons keep the class library's ids: OK 1 and Cancel 2 end the dialog through OnOK and
// OnCancel (wx's stock OK, Cancel and Help ids count as 1, 2 and 9).

#include <wx/dialog.h>

#include "ui/base/DataExchange.h"

class CContextHelpDialog : public wxDialog
{
public:
    CContextHelpDialog(UINT templateId, wxWindow* parent);

    UINT GetHelpId() const { return m_nIDHelp; }
    UINT GetTemplateId() const { return m_nIDTemplate; }

    // Creates the window (once) and runs it modally.
    virtual int DoModal();
    // Creates the window without showing it (DoModal does this itself); true when it exists.
    bool CreateDialogWindow();
    void EndDialog(int result);

    // Returns TRUE when the command was handled. Help commands ask for help with the help id;
    // IDOK and IDCANCEL run OnOK and OnCancel. Everything else is not handled here.
    virtual BOOL OnCommand(int id);

protected:
    virtual bool BuildWindow(wxWindow* parent);
    bool LoadFromXrc(wxWindow* parent, const char* resourceName);
    // Default: UpdateData(FALSE).
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    // TRUE: controls to members (with validation); FALSE: members to controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Default: UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    UINT m_nIDTemplate;
    UINT m_nIDHelp;
    wxWindow* m_pParentWnd;

private:
    void routeCommand(wxCommandEvent& event);
    void hookWindow();
    bool m_created = false;
};

// Maps wx's stock OK, Cancel and Help ids to the class library's 1, 2 and 9; other ids stay.
int ToClassLibraryId(int wxId);
