#pragma once
// The property dialogs of the form fields without their windows: each model holds what its dialog
// shows, loads it from an existing control, checks it the way the dialog's OK does, and gives the
// values an insert needs or applies them to the control as one undoable replacement.
//
// A check that refuses answers the message to show and the control to focus; the dialog then
// stays open. Questions (the "Warning" boxes with OK and Cancel) are asked through a callback so
// that the rules run without a display.

#include <functional>
#include <vector>

#include "elements/form/FormControl.h"
#include "platform/core/CString.h"

class CEditTransaction;
class CHTMLDoc;
class CHtmlNode;
class IControlHost;

// Message ids of the field dialogs (res/strings/formdialogs.str).
enum FormDialogStrings : UINT {
    IDS_NAME_NOT_SPECIFIED = 61256,  // " Name not specified"
    IDS_NUMERIC_ONLY = 61257,        // "The Width, Height and Length \nfields should have numeric values only."
    IDS_WARNING = 61239,             // "Warning" (caption)
    IDS_TEXT_EXCEEDS_ROWS = 61255,   // "The Default text is exceeding the number of rows ..."
    IDS_DEFAULT_ROWS = 61327,        // "1"
    IDS_TEXT_EXCEEDS_LENGTH = 62008, // "The Default text is exceeding the maximum no. of characters ..."
};

// The caption of the editor's message boxes.
extern const char* const kFormDialogCaption;

// What an OK check decided: accepted, or refused with a message (string id or text) and the
// control that takes the focus.
struct CDialogCheck
{
    bool ok = true;
    UINT messageId = 0;
    CString message;
    int focusId = 0;

    static CDialogCheck Accept() { return {}; }
    static CDialogCheck Refuse(UINT id, int focus) { return {false, id, CString(), focus}; }
    static CDialogCheck Refuse(const CString& text, int focus) { return {false, 0, text, focus}; }
    // The text to show (the string table's text when an id was given).
    CString Text() const;
};

// A question with OK and Cancel: true when the user answers OK.
using ConfirmRoutine = std::function<bool(UINT textId)>;

// True when the text (blanks around it allowed) is a whole signed decimal number that an int
// holds, read as every number field of the program reads one.
bool IsWholeNumber(const CString& text, int* value = nullptr);

// ---- "Text Box Properties" (dialog 155) -------------------------------------------------------

class CTextBoxModel
{
public:
    enum Type : int { SingleLine = 0, Password = 1, File = 2, MultipleLine = 3 };
    // Control ids of dialog 155.
    enum {
        IDC_NAME = 1008,
        IDC_SINGLE = 1059,
        IDC_PASSWORD = 1060,
        IDC_FILE = 1289,
        IDC_MULTIPLE = 1061,
        IDC_WIDTH = 1010,
        IDC_LENGTH = 1013,
        IDC_LENGTH_LABEL = 1068,
        IDC_LINES_LABEL = 1152,
        IDC_VALUE = 1057,
        IDC_VALUE_MULTI = 1064
    };

    CString m_strName;
    CString m_strValue;
    int m_nWidth = 30;
    int m_nLength = 30; // maximum length, or the number of lines of a multiple-line box
    int m_nType = SingleLine;
    bool m_bTypeLocked = false;

    void SetType(int type) { m_nType = type; }
    // An existing field keeps its kind: one line stays one line, several stay several.
    void LockType() { m_bTypeLocked = true; }
    bool IsTypeAllowed(int type) const;
    bool IsMultiLine() const { return m_nType == MultipleLine; }
    bool CanOK(const CString& name) const { return !name.IsEmpty(); }

    // Takes the values of a text box or text area and locks the type.
    void LoadFrom(const CFormControl& control);
    // OK: the typed width and length are read as whole numbers (an empty box is 0, none). Negative
    // or huge values are kept within what an attribute may say (0 .. 65535). Text that is no
    // number is refused with a message naming its field, and nothing is taken.
    CDialogCheck TakeNumbers(const CString& width, const CString& length);

    // The values of the element this dialog describes.
    CControlAttributes ToAttributes() const;
    // The element an insert puts in the page: a text area for Multiple Line, else a text box.
    CFormControl* MakeElement(IControlHost* host, CHTMLDoc* page) const;
    // The edited control replaced by one with these values (one undoable replacement).
    CFormControl* Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret = nullptr) const;
};

// ---- "Text Box Properties" for a text area (dialogs 154 and 116) -----------------------------

class CMultiLineTextBoxModel
{
public:
    enum { IDD_TYPED = 154, IDD_PLAIN = 116 };
    enum {
        IDC_NAME = 1058,
        IDC_TEXT_RADIO = 1059,
        IDC_PASSWORD = 1060,
        IDC_HIDDEN = 1061,
        IDC_WIDTH = 1086,
        IDC_MAXLENGTH = 1057,
        IDC_ROWS = 1084,
        IDC_TEXT = 1130
    };

    // What the dialog's controls hold when OK is pressed.
    struct Input
    {
        CString name, rows, width, maxLength;
        std::vector<CString> lines; // the text edit's lines
        bool text = true, password = false, hidden = false;
    };

    explicit CMultiLineTextBoxModel(UINT templateId = IDD_TYPED) : m_nTemplate(templateId) {}

    UINT m_nTemplate;
    bool m_bHasElement = false;
    bool m_bTextArea = false; // the element is a text area: no maximum length
    CString m_strName;
    CString m_strText; // lines end in "\r\n" when there are several
    int m_nWidth = 0;
    int m_nRows = 1;
    int m_nMaxLength = 0;
    int m_nTypeFlags = 0; // 1 Text, 2 Password, 4 Hidden

    void LoadFrom(const CFormControl& control);
    bool HasTypeRadios() const { return m_nTemplate == IDD_TYPED; }
    // OK. Refusals keep the dialog open; `confirm` asks the two warnings.
    CDialogCheck OnOK(const Input& input, const ConfirmRoutine& confirm);

    CControlAttributes ToAttributes(const CFormControl* control = nullptr) const;
    CFormControl* Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret = nullptr) const;
};

// ---- "Check Box Properties" and "Radio Button Properties" (118/158, 121/159) ----------------

class CToggleFieldModel
{
public:
    enum { IDC_CHECK_NAME = 1074, IDC_CHECK_VALUE = 1078, IDC_CHECKED = 1061, IDC_UNCHECKED = 1058 };
    enum { IDC_RADIO_NAME = 1077, IDC_RADIO_VALUE = 1080, IDC_RADIO_CHECKED = 1082 };
    static constexpr int MaxText = 256;

    explicit CToggleFieldModel(bool radio) : m_bRadio(radio) {}

    bool m_bRadio;
    bool m_bHasElement = false;
    CString m_strName; // the group name of a radio button
    CString m_strValue;
    bool m_bChecked = false;

    int NameId() const { return m_bRadio ? int(IDC_RADIO_NAME) : int(IDC_CHECK_NAME); }
    int ValueId() const { return m_bRadio ? int(IDC_RADIO_VALUE) : int(IDC_CHECK_VALUE); }
    int CheckedId() const { return m_bRadio ? int(IDC_RADIO_CHECKED) : int(IDC_CHECKED); }
    void LoadFrom(const CFormControl& control);
    bool CanOK(const CString& name) const { return !name.IsEmpty(); }
    CDialogCheck OnOK(const CString& name, const CString& value, bool checked);

    CControlAttributes ToAttributes() const;
    CFormControl* MakeElement(IControlHost* host, CHTMLDoc* page) const;
    // A radio button that becomes checked unchecks the others of its name in its form.
    CFormControl* Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret = nullptr) const;
};

// ---- "Button Properties" (dialog 162) ----------------------------------------------------------

class CButtonFieldModel
{
public:
    enum { IDC_NAME = 1008, IDC_LABEL = 1010, IDC_SUBMIT = 1023, IDC_RESET = 1024 };
    CString m_strName;
    CString m_strLabel;
    int m_nKind = 1; // 1 submit, 0 reset

    void LoadFrom(const CFormControl& control);
    bool CanOK(const CString& name) const { return !name.IsEmpty(); }
    // Choosing a kind labels the button after it.
    void ChooseKind(int kind);
    CControlAttributes ToAttributes() const;
    CFormControl* MakeElement(IControlHost* host, CHTMLDoc* page) const;
    CFormControl* Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret = nullptr) const;
};

// ---- "Hidden Field" (dialog 1590) --------------------------------------------------------------

class CHiddenFieldModel
{
public:
    enum { IDD = 1590, IDC_NAME = 1245, IDC_VALUE = 1244 };
    CString m_strName;
    CString m_strValue;
    // OK only while both are filled in.
    static bool CanOK(const CString& name, const CString& value) { return !name.IsEmpty() && !value.IsEmpty(); }
};

// ---- the button rule of the editor's list pages ------------------------------------------------

// Add always; Modify and Remove with a selection; Move Up unless the first row is selected; Move
// Down unless the last row is.
struct CListButtons
{
    bool add = true, modify = false, remove = false, moveUp = false, moveDown = false;
    static CListButtons For(int selected, int count);
    bool operator==(const CListButtons&) const = default;
};
