/*
 * Carries a list box or drop-down between its page element and the properties dialog. LoadFrom
 * copies the element in, the row operations change m_items at once, and OnOK checks the typed name
 * and height before storing them. ToAttributes then packs the model for MakeElement, which creates
 * a field, or Apply, which changes an existing one. The height decides the kind: OnOK turns one
 * row into a drop-down with single selection.
 */
#include "editor/formdialogs/ListBoxModel.h"

#include <utility>

#include "editor/formdialogs/RowList.h"
#include "elements/EditTransaction.h"
#include "elements/ElementTypes.h"
#include "elements/HTMLDoc.h"
#include "elements/form/ControlEdits.h"

namespace {
constexpr int kMaxHeight = 99;
// A list box written without a size shows as a browser shows one: four rows.
constexpr int kDefaultListRows = 4;
} // namespace

CListBoxModel CListBoxModel::NewListBox()
{
    CListBoxModel model;
    model.m_bListBox = 1;
    model.m_nHeight = 4;
    model.m_bMultiple = 1;
    return model;
}

CListBoxModel CListBoxModel::NewComboBox()
{
    CListBoxModel model;
    model.m_bListBox = 0;
    model.m_nHeight = 1;
    model.m_bMultiple = 0;
    return model;
}

void CListBoxModel::LoadFrom(const CFormControl& control)
{
    // Must come before the cast; for another kind of control the model stays untouched.
    if (!control.IsType(ElementType::FormComboBox) && !control.IsType(ElementType::FormListBox)) return;
    const auto& select = static_cast<const CFormSelect&>(control);
    m_strName = select.m_strSelectName;
    if (control.IsType(ElementType::FormListBox)) {
        const auto& list = static_cast<const CFormListBox&>(control);
        m_bListBox = 1;
        m_nHeight = list.m_nVisibleRows > 0 ? list.m_nVisibleRows : kDefaultListRows;
        m_bMultiple = list.m_bMultiple ? 1 : 0;
    } else {
        m_bListBox = 0;
        m_nHeight = 1;
        m_bMultiple = 0;
    }
    // Loading replaces the items, so a second load does not double them.
    m_items.clear();
    for (const COptionDefinition& option : select.GetOptions())
        m_items.emplace_back(option.m_bSelected ? 1 : 0, option.m_strText, option.m_strValue);
}

CString CListBoxModel::RowText(const CListBoxItem& item)
{
    return CString(item.m_bSelected ? "Yes\t\t" : "No\t\t") + item.m_strName + "\t\t" + item.m_strValue;
}

CListBoxButtons CListBoxModel::Buttons(int selected) const
{
    CListBoxButtons buttons;
    const int count = static_cast<int>(m_items.size());
    // Also covers -1, no selection, which leaves every button off.
    if (selected < 0 || selected >= count) return buttons;
    // The only item can be corrected but not removed: a field needs at least one item.
    buttons.edit = true;
    if (count < 2) return buttons;
    buttons.remove = true;
    // Of three items, row 0 can only move down, row 2 only up, row 1 both ways.
    buttons.moveUp = selected > 0;
    buttons.moveDown = selected < count - 1;
    return buttons;
}

int CListBoxModel::Add(const CListBoxItem& item)
{
    return AppendRow(m_items, item);
}

int CListBoxModel::Edit(int row, const CListBoxItem& item)
{
    return ReplaceRow(m_items, row, item);
}

int CListBoxModel::Remove(int row)
{
    // Taken before the erase, so count - 1 is the new size. Removing row 1 of 3 selects row 1
    // again; removing row 2, the last, selects row 0.
    const int count = static_cast<int>(m_items.size());
    if (row < 0 || row >= count) return -1;
    m_items.erase(m_items.begin() + row);
    if (m_items.empty()) return -1;
    return row < count - 1 ? row : 0;
}

int CListBoxModel::MoveUp(int row)
{
    return MoveRow(m_items, row, -1);
}

int CListBoxModel::MoveDown(int row)
{
    return MoveRow(m_items, row, 1);
}

CDialogCheck CListBoxModel::OnOK(const CString& name, const CString& height, bool multiple)
{
    // All checks come before the first assignment, so a refusal leaves the stored name, height and
    // kind alone.
    if (name.IsEmpty()) return CDialogCheck::Refuse(IDS_NAME_NOT_SPECIFIED, IDC_NAME);
    int rows = 0;
    if (!IsWholeNumber(height, &rows)) return CDialogCheck::Refuse("Please enter an integer.", IDC_HEIGHT);
    if (rows < 1 || rows > kMaxHeight) {
        CString text;
        text.Format("Please enter an integer between 1 and %d.", kMaxHeight);
        return CDialogCheck::Refuse(text, IDC_HEIGHT);
    }
    // Refused without a text: ShowRefusal then shows no message and just moves the focus to the
    // Add button.
    if (m_items.empty()) return CDialogCheck::Refuse(CString(), IDC_ADD);
    m_strName = name;
    m_nHeight = rows;
    m_bListBox = rows != 1 ? 1 : 0;
    // A ticked box is dropped for a height of 1, since a drop-down takes a single selection.
    m_bMultiple = rows != 1 && multiple ? 1 : 0;
    return CDialogCheck::Accept();
}

CControlAttributes CListBoxModel::ToAttributes() const
{
    CControlAttributes values;
    values.m_strName = m_strName;
    values.m_bHasName = !m_strName.IsEmpty();
    // The fields are public and may be set without OnOK, so a drop-down is held to one row and
    // single selection here too.
    values.m_nRows = m_bListBox ? m_nHeight : 1;
    values.m_bMultiple = m_bListBox && m_bMultiple ? 1 : 0;
    for (const CListBoxItem& item : m_items) {
        COptionDefinition option;
        option.m_strText = item.m_strName;
        option.m_bSelected = item.m_bSelected ? 1 : 0;
        option.m_strValue = item.m_strValue;
        option.m_bHasValue = !item.m_strValue.IsEmpty();
        values.m_options.push_back(option);
    }
    return values;
}

// The new element is handed to the caller and not placed in the page here.
CFormControl* CListBoxModel::MakeElement(IControlHost* host, CHTMLDoc* page) const
{
    if (m_bListBox) return new CFormListBox(host, page, ToAttributes());
    return new CFormComboBox(host, page, ToAttributes());
}

CFormControl* CListBoxModel::Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret) const
{
    CControlAttributes values = ToAttributes();
    const CControlAttributes old = control.GetAttributes();
    // The dialog does not edit these three; without the copy Apply would overwrite them with
    // defaults.
    values.m_strExtra = old.m_strExtra;
    values.m_strId = old.m_strId;
    values.m_bDisabled = old.m_bDisabled;
    const bool isList = control.IsType(ElementType::FormListBox);
    // Same kind: the element stays and only its properties change.
    if (isList == (m_bListBox != 0)) return ApplyControlProperties(control, values, transaction, caret);
    // Without a parent there is no place to put a replacement, so the control comes back
    // unchanged.
    if (!control.GetParent()) return &control;
    // The kind changes: a field of the other kind takes the place of this one.
    CHTMLDoc* page = control.GetPage();
    CFormControl* replacement = m_bListBox
                                    ? static_cast<CFormControl*>(new CFormListBox(control.GetHost(), page, values))
                                    : new CFormComboBox(control.GetHost(), page, values);
    // Moves the caller's caret off the old control, which may be freed below. Callers must go on
    // with the returned pointer, not with the control they passed.
    if (caret && *caret == &control) *caret = replacement;
    control.ReplaceWith(replacement, transaction);
    control.FreeIfDropped(transaction);
    return replacement;
}
