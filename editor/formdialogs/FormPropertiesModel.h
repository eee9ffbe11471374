#pragma once
// The "Form Properties" sheet without its windows: the form's action and send method (page
// "Form Properties", dialog 165) and its hidden fields (page "Form Field Options", dialog 1592),
// loaded from a form and given back to it. Nothing here is checked: empty and repeated names are
// taken as they stand.

#include <vector>

#include "editor/formdialogs/FormFieldModels.h"

class CForm;

struct CHiddenFieldRow
{
    CString name, value;
    bool operator==(const CHiddenFieldRow&) const = default;
};

class CFormPropertiesModel
{
public:
    enum { IDD_PROPERTIES = 165, IDC_GET = 1101, IDC_POST = 1102, IDC_BROWSE = 1004, IDC_ACTION = 1006 };
    enum {
        IDD_FIELDS = 1592,
        IDC_LIST = 1177,
        IDC_REMOVE = 1184,
        IDC_MOVE_UP = 1185,
        IDC_MOVE_DOWN = 1186,
        IDC_ADD = 1187,
        IDC_MODIFY = 1188
    };

    CString m_strAction;
    bool m_bGet = true; // else POST
    std::vector<CHiddenFieldRow> m_rows;

    // Without a form (a new one): GET and nothing else. A method of "get" in any case chooses
    // GET; anything else, or none, POST.
    void LoadFrom(const CForm* form);

    CListButtons Buttons(int selected) const { return CListButtons::For(selected, static_cast<int>(m_rows.size())); }
    // The row operations; each answers the row selected afterwards (-1: none).
    int Add(const CHiddenFieldRow& row);
    int Modify(int index, const CHiddenFieldRow& row);
    int Remove(int index);
    int MoveUp(int index);
    int MoveDown(int index);

    // The form takes the action, the method ("GET" or "POST") and the hidden fields in row order;
    // its name, target and further attributes stay.
    void ApplyTo(CForm& form) const;
    // The form in the page: a copy with these values takes its place, its content moved in, as
    // one undoable replacement. Answers the copy.
    CForm* Apply(CForm& form, CEditTransaction* transaction, CHtmlNode** caret = nullptr) const;
};
