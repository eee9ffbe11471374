#pragma once
// Dialog data exchange: a dialog's or page's DoDataExchange lists its members against control
// ids; UpdateData(FALSE) copies the members into the controls, UpdateData(TRUE) reads them back
// and fails (after telling the user) when a number does not parse. A control that does not
// exist is skipped.

#include <wx/window.h>

#include "platform/core/CString.h"

// While one lives, the text exchanges of this thread (DDX_Text, DDX_CBString) take UTF-8 texts:
// the page editor's dialogs over the element model's text, which is UTF-8 (docs/characters.md).
class CUtf8TextExchange
{
public:
    CUtf8TextExchange();
    ~CUtf8TextExchange();
    CUtf8TextExchange(const CUtf8TextExchange&) = delete;
    CUtf8TextExchange& operator=(const CUtf8TextExchange&) = delete;

private:
    bool m_bPrevious;
};

class CDataExchange
{
public:
    CDataExchange(wxWindow* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    wxWindow* m_pDlgWnd;
    BOOL m_bSaveAndValidate;

    wxWindow* Control(int id) const { return m_pDlgWnd ? m_pDlgWnd->FindWindow(id) : nullptr; }
    // Marks the exchange as failed and puts the focus on the control.
    void Fail(int id);
    bool Failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// Tells that the text of an edit or combo box holds characters the program's code page cannot
// (ActiveCodePage.h), naming the field (the label before it) and those characters, quoted as typed.
void TellTextBeyondCodePage(wxWindow* field);
// Whether a name edited in place fits the code page; when not, it is told as above and the
// caller keeps the old name (the message quotes the text as typed).
bool EditedLabelFitsCodePage(const CString& field, const wxString& typed);

// Whether every editable text box and combo box of a dialog or page holds only text the code page
// can hold; the first that does not is told (TellTextBeyondCodePage) and gets the focus. The
// dialogs' OK (UpdateData(TRUE)) asks it before they read their fields, whichever way they read
// them: text is refused rather than stored with "?" for letters.
bool TextFieldsFitCodePage(wxWindow* dialog);

// Text of an edit, static, combo box or button. On reading, text the code page cannot hold is
// refused (TellTextBeyondCodePage) and stays in the box: it is never stored with "?" for letters.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// A whole number; on reading, text that is not one fails with "Please enter an integer.".
void DDX_Text(CDataExchange* pDX, int id, int& value);
// A number; on reading, text that is not one fails with "Please enter a number.".
void DDX_Text(CDataExchange* pDX, int id, double& value);
// Check box state: 0 clear, 1 checked, 2 undetermined (three-state boxes).
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The checked one of the radio buttons that follow `firstId` in its group, as an index (-1: none).
// The group is the radio buttons with consecutive ids from firstId on.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
// Selection index of a list box, combo box or choice (-1: none).
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// Text of a combo box: on writing, selects the first entry that starts with the text (without
// regard to case), or sets the text of an editable combo box.
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
