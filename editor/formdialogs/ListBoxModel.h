#pragma once
// "List Box Properties" (dialog 160) without its window: a drop-down or list field's name, its
// height in rows, multiple selection and its items. Height 1 makes the field a drop-down (the
// dialog is then titled "Combo Box Properties"), any other height a list box.

#include <vector>

#include "editor/formdialogs/FormFieldModels.h"

class CListBoxItem
{
public:
    CListBoxItem() = default;
    CListBoxItem(int selected, CString name, CString value)
        : m_strName(std::move(name)), m_strValue(std::move(value)), m_bSelected(selected)
    {
    }
    bool operator==(const CListBoxItem&) const = default;

    CString m_strName;
    CString m_strValue;
    int m_bSelected = 0; // 1: initially selected
};

// The item buttons and OK of the dialog for a selection.
struct CListBoxButtons
{
    bool edit = false, remove = false, moveUp = false, moveDown = false;
    bool operator==(const CListBoxButtons&) const = default;
};

class CListBoxModel
{
public:
    enum { IDD = 160, IDD_ITEM = 401 };
    enum {
        IDC_ADD = 1001,
        IDC_EDIT = 1002,
        IDC_REMOVE = 1003,
        IDC_MOVE_UP = 1004,
        IDC_MOVE_DOWN = 1006,
        IDC_MULTIPLE = 1005,
        IDC_HEIGHT = 1010,
        IDC_ITEMS = 1011,
        IDC_NAME = 1008
    };
    // Controls of the "Add List Item" dialog.
    enum { IDC_ITEM_NAME = 1008, IDC_ITEM_VALUE = 1010, IDC_ITEM_SELECTED = 1005 };

    // Insert > Form Field > List Box...: height 4, several selections allowed.
    static CListBoxModel NewListBox();
    // Insert > Form Field > Combo Box...: height 1, one selection.
    static CListBoxModel NewComboBox();

    CString m_strName;
    int m_bListBox = 1;
    int m_nHeight = 1;
    int m_bMultiple = 0;
    std::vector<CListBoxItem> m_items;

    void LoadFrom(const CFormControl& control);
    const char* Title() const { return m_bListBox ? "List Box Properties" : "Combo Box Properties"; }
    // "Yes\t\t" or "No\t\t", the name, "\t\t", the value.
    static CString RowText(const CListBoxItem& item);
    // Several selections can be chosen only for a height of 2 or more (a list box).
    bool MultipleEnabled() const { return m_bListBox && m_nHeight >= 2; }
    static bool MultipleEnabledFor(const CString& heightText)
    {
        int rows = 0;
        return IsWholeNumber(heightText, &rows) && rows >= 2;
    }
    CListBoxButtons Buttons(int selected) const;
    bool CanOK(const CString& name) const { return !name.IsEmpty() && !m_items.empty(); }

    // The item operations; each answers the row to select afterwards (-1: none).
    int Add(const CListBoxItem& item);
    int Edit(int row, const CListBoxItem& item);
    int Remove(int row);
    int MoveUp(int row);
    int MoveDown(int row);

    // OK with the typed name, height and check box: a height outside 1..99 is refused.
    CDialogCheck OnOK(const CString& name, const CString& height, bool multiple);

    CControlAttributes ToAttributes() const;
    // A drop-down for height 1, else a list box.
    CFormControl* MakeElement(IControlHost* host, CHTMLDoc* page) const;
    // The edited field replaced (a list box of height 1 becomes a drop-down and back).
    CFormControl* Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret = nullptr) const;
};
