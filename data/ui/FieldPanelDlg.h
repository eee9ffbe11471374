#pragma once
// CFieldPanelDlg: the scrolling panel that carries the record editor's generated field controls.
// Enter moves to the next field, Escape does nothing, the focused control is kept in view, typed
// text is checked as it changes, and every change goes to the editor's FormatValueForDisplay.

#include <wx/scrolwin.h>

#include "data/RecordLayout.h"

class CUpdateRecordsDlg;

class CFieldPanelDlg : public wxScrolledWindow
{
public:
    CFieldPanelDlg(CUpdateRecordsDlg* owner, wxWindow* parent);

    // Creates the controls of the form (once) and sets up scrolling.
    void CreateControls(const RecordFormLayout& form, const CRecordFieldArray& fields);
    void ScrollToTop();
    void ScrollToBottom();
    int FieldIndexFromControlId(int id) const { return m_form.FieldIndexFromControlId(id); }
    const RecordFormLayout& Form() const { return m_form; }

    // The picker of a "Browse..." button: the chosen file's bare name, copied into the web's
    // folder when it is outside it. False when cancelled or refused.
    bool PickFieldFile(int kind, CString& path);
    // The web's folder (ending in "/"), where picked files go.
    void SetWebFolder(const CString& folder) { m_strWebFolder = folder; }

    // The edit's text changed (also driven by tests).
    void OnEditChanged(int id);

private:
    void OnCharHook(wxKeyEvent& event);
    void OnBrowse(int id);

    CUpdateRecordsDlg* m_owner;
    RecordFormLayout m_form;
    CString m_strWebFolder;
    bool m_bReentry = false;
};

// The folder the pickers start in; "." until a file was chosen.
CString& LastPickedFolder();
