/*
 * Holds the rules behind the form field dialogs, apart from their windows. A model is filled by
 * LoadFrom from an existing control or keeps its defaults for a new one, and the OK checks then
 * take what was typed, writing to the model only once nothing is refused. ToAttributes turns the
 * model into attribute values, which MakeElement uses to build a new element. Apply instead starts
 * from the edited control's own attributes, overlays the values the dialog shows and hands the
 * result to ApplyControlProperties. Small helpers at the top handle number ranges, line ends and
 * text limits for the models.
 */
#include "editor/formdialogs/FormFieldModels.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "elements/ElementTypes.h"
#include "elements/form/ControlEdits.h"
#include "platform/core/NumberText.h"
#include "platform/core/StringTable.h"

const char* const kFormDialogCaption = "Stavemark";

namespace {

// What an attribute may say: no negative sizes, nothing beyond 16 bits.
int AttributeNumber(int value)
{
    // For example, -5 becomes 0 and 70000 becomes 65535.
    return std::clamp(value, 0, 65535);
}

// A single line stays bare, while several lines each get a line end, the last one too: "a" and "b"
// give "a\r\nb\r\n". The count must not exceed the number of lines.
CString JoinLines(const std::vector<CString>& lines, size_t count)
{
    CString text;
    for (size_t i = 0; i < count; ++i) {
        text += lines[i];
        if (count > 1) text += "\r\n";
    }
    return text;
}

// The element keeps its text with "\n" line ends and without a line end after the last line.
CString ElementText(CString text)
{
    text.Replace("\r\n", "\n");
    // Just one closing line end goes, so "a\r\n\r\n" becomes "a\n" and a deliberate empty last
    // line survives.
    if (text.GetLength() > 0 && text[text.GetLength() - 1] == '\n') text = text.Left(text.GetLength() - 1);
    return text;
}

CString Limited(const CString& text, int length)
{
    return text.GetLength() > length ? text.Left(length) : text;
}

} // namespace

CString CDialogCheck::Text() const
{
    // A nonzero id wins over the text. With neither, the result is empty, which is how a refusal
    // looks after the user has already answered a question with Cancel.
    return messageId ? CString(LoadResString(messageId)) : message;
}

bool IsWholeNumber(const CString& text, int* value)
{
    long long parsed = 0;
    // Parsing into a long long lets the range be tested before narrowing to int. On failure the
    // caller's value is left untouched.
    if (!ParseUserWholeNumber(text, parsed) || parsed < INT_MIN || parsed > INT_MAX) return false;
    if (value) *value = static_cast<int>(parsed);
    return true;
}

// ---- text box -----------------------------------------------------------------------------------

bool CTextBoxModel::IsTypeAllowed(int type) const
{
    if (type < SingleLine || type > MultipleLine) return false;
    if (!m_bTypeLocked) return true;
    // A locked type may still change among the one-line kinds: a File box may become Password, but
    // not MultipleLine, and a MultipleLine box may only stay as it is.
    return (type == MultipleLine) == (m_nType == MultipleLine);
}

void CTextBoxModel::LoadFrom(const CFormControl& control)
{
    if (control.IsType(ElementType::FormMultiEdit)) {
        const auto& area = static_cast<const CFormMultiEdit&>(control);
        m_strName = area.m_strFieldName;
        m_strValue = area.m_strText;
        // The two number fields change meaning with the type: columns and rows for a text area,
        // visible size and maximum length for a text box.
        m_nWidth = area.m_nCols;
        m_nLength = area.m_nRows;
        m_nType = MultipleLine;
    } else if (control.IsType(ElementType::FormEditBox)) {
        const auto& box = static_cast<const CFormEditBox&>(control);
        m_strName = box.m_strFieldName;
        m_strValue = box.m_strValue;
        m_nWidth = box.m_nSize;
        m_nLength = box.m_nMaxLength;
        m_nType = box.m_nInputType == CFormEditBox::TypePassword ? Password
                  : box.m_nInputType == CFormEditBox::TypeFile   ? File
                                                                 : SingleLine;
    }
    // Runs for a control of any kind, even one that matched neither branch and left the fields as
    // they were.
    LockType();
}

CDialogCheck CTextBoxModel::TakeNumbers(const CString& width, const CString& length)
{
    // An empty box says "none", as it always did; anything else is a number or is refused whole,
    // never read up to its first stray character.
    auto read = [](const CString& text, int& value) {
        CString trimmed = text;
        trimmed.Trim();
        if (trimmed.IsEmpty()) {
            value = 0;
            return true;
        }
        long long parsed = 0;
        if (!ParseUserWholeNumber(trimmed, parsed)) return false;
        // A number too big for an int is pulled into range rather than refused: 3000000000 becomes
        // INT_MAX here and 65535 in AttributeNumber below.
        value = static_cast<int>(std::clamp<long long>(parsed, INT_MIN, INT_MAX));
        return true;
    };
    // Both boxes are read into locals first, so a bad length does not leave a new width behind in
    // the model.
    int newWidth = 0, newLength = 0;
    if (!read(width, newWidth))
        return CDialogCheck::Refuse(NotAWholeNumberMessage("Character Width", width), IDC_WIDTH);
    if (!read(length, newLength))
        return CDialogCheck::Refuse(
            NotAWholeNumberMessage(IsMultiLine() ? "Number of Lines" : "Maximum Length", length), IDC_LENGTH);
    m_nWidth = AttributeNumber(newWidth);
    m_nLength = AttributeNumber(newLength);
    return CDialogCheck::Accept();
}

CControlAttributes CTextBoxModel::ToAttributes() const
{
    CControlAttributes values;
    values.m_strName = m_strName;
    values.m_bHasName = !m_strName.IsEmpty();
    if (m_nType == MultipleLine) {
        // The dialog's text may carry "\r\n" line ends, while the element expects "\n" and no
        // closing one.
        values.m_strValue = ElementText(m_strValue);
        values.m_nRows = m_nLength;
        values.m_nCols = m_nWidth;
    } else {
        values.m_strValue = m_strValue;
        values.m_bHasValue = !m_strValue.IsEmpty();
        values.m_nSize = m_nWidth;
        values.m_nMaxLength = m_nLength;
        values.m_nInputType = m_nType == Password ? CFormEditBox::TypePassword
                              : m_nType == File   ? CFormEditBox::TypeFile
                                                  : CFormEditBox::TypeText;
    }
    return values;
}

CFormControl* CTextBoxModel::MakeElement(IControlHost* host, CHTMLDoc* page) const
{
    if (m_nType == MultipleLine) return new CFormMultiEdit(host, page, ToAttributes());
    return new CFormEditBox(host, page, ToAttributes());
}

CFormControl* CTextBoxModel::Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret) const
{
    // What the dialog does not show (further attributes, the element name) stays as it was.
    CControlAttributes values = control.GetAttributes();
    const CControlAttributes mine = ToAttributes();
    values.m_strName = mine.m_strName;
    values.m_strValue = mine.m_strValue;
    values.m_bHasValue = mine.m_bHasValue;
    // The element's own kind decides here, not m_nType. The size, maximum length and input type in
    // `mine` are filled only for a one-line type, so the two have to agree. SetType does not check
    // this; callers need IsTypeAllowed first.
    if (control.IsType(ElementType::FormMultiEdit)) {
        values.m_nRows = m_nLength;
        values.m_nCols = m_nWidth;
    } else {
        values.m_nSize = mine.m_nSize;
        values.m_nMaxLength = mine.m_nMaxLength;
        values.m_nInputType = mine.m_nInputType;
    }
    return ApplyControlProperties(control, values, transaction, caret);
}

// ---- text area --------------------------------------------------------------------------------

void CMultiLineTextBoxModel::LoadFrom(const CFormControl& control)
{
    m_bHasElement = true;
    if (control.IsType(ElementType::FormMultiEdit)) {
        const auto& area = static_cast<const CFormMultiEdit&>(control);
        m_bTextArea = true;
        m_strName = area.m_strFieldName;
        m_strText = area.m_strText;
        m_nWidth = area.m_nCols;
        m_nRows = area.m_nRows;
        m_nMaxLength = 0;
        // The flags use the same bits as OnOK: 1 Text, 2 Password, 4 Hidden.
        m_nTypeFlags = 1;
    } else if (control.IsType(ElementType::FormEditBox)) {
        const auto& box = static_cast<const CFormEditBox&>(control);
        m_strName = box.m_strFieldName;
        m_strText = box.m_strValue;
        m_nWidth = box.m_nSize;
        m_nRows = 1;
        m_nMaxLength = box.m_nMaxLength;
        m_nTypeFlags = box.m_nInputType == CFormEditBox::TypePassword ? 2
                       : box.m_nInputType == CFormEditBox::TypeHidden ? 4
                                                                      : 1;
    }
}

// Checks run in a fixed order: rows, number of lines, name, width, then maximum length. The first
// refusal ends the run, so a later question is not asked until the earlier fields are right.
// Everything is kept in locals until the end, which leaves the model unchanged on any refusal.
CDialogCheck CMultiLineTextBoxModel::OnOK(const Input& input, const ConfirmRoutine& confirm)
{
    // A text area needs at least one row: with none every line of its text would be dropped.
    int rows = 0;
    if (!IsWholeNumber(input.rows, &rows) || rows < 1) return CDialogCheck::Refuse(IDS_NUMERIC_ONLY, IDC_ROWS);
    const size_t lineCount = input.lines.size();
    // Without a confirm callback the answer counts as Cancel. The refusal carries no text because
    // the question itself has already told the user. With 5 lines and 3 rows, OK keeps the first 3
    // lines and drops the other two.
    if (lineCount > static_cast<size_t>(rows) && !(confirm && confirm(IDS_TEXT_EXCEEDS_ROWS)))
        return CDialogCheck::Refuse(CString(), IDC_TEXT);
    const size_t taken = std::min(lineCount, static_cast<size_t>(rows));
    // Whole lines are taken, however long they are.
    CString text = JoinLines(input.lines, taken);

    CString name = Limited(input.name, CToggleFieldModel::MaxText);
    if (name.IsEmpty()) return CDialogCheck::Refuse(IDS_NAME_NOT_SPECIFIED, IDC_NAME);
    int width = 0;
    // Only the int range is checked here; a width of -3 passes and is stored as 0 by
    // AttributeNumber below.
    if (!IsWholeNumber(input.width, &width)) return CDialogCheck::Refuse(IDS_NUMERIC_ONLY, IDC_WIDTH);

    // A text area has no maximum length (its field is empty and disabled): its text is never cut.
    int maxLength = 0;
    // Unlike rows and width, a bad maximum length is not refused but replaced: text that is no
    // number gives 256, and zero or less gives 65535.
    if (!m_bTextArea) {
        if (!IsWholeNumber(input.maxLength, &maxLength))
            maxLength = 256;
        else if (maxLength < 1)
            maxLength = 65535;
        // Text beginning with "*(" skips the length check and is neither questioned nor cut.
        const bool script = text.Left(2) == "*(";
        // The line ends added by JoinLines count towards the length. Lines "abcd" and "efgh" make
        // 12 characters; with a maximum of 5 the cut leaves "abcd\r", which is trimmed to "abcd"
        // and closed again as "abcd\r\n".
        if (!script && text.GetLength() > maxLength) {
            if (!(confirm && confirm(IDS_TEXT_EXCEEDS_LENGTH))) return CDialogCheck::Refuse(CString(), IDC_MAXLENGTH);
            // The cut never leaves half a line end, nor an empty line before the closing one.
            text = text.Left(maxLength);
            if (taken > 1) text.TrimRight("\r\n") += "\r\n";
        }
    }

    m_strName = name;
    m_strText = text;
    m_nRows = rows;
    m_nWidth = AttributeNumber(width);
    m_nMaxLength = maxLength;
    // The plain template has no type radios, so its flags are 0 and ToAttributes leaves the input
    // type alone.
    m_nTypeFlags = HasTypeRadios() ? (input.text ? 1 : 0) + (input.password ? 2 : 0) + (input.hidden ? 4 : 0) : 0;
    return CDialogCheck::Accept();
}

CControlAttributes CMultiLineTextBoxModel::ToAttributes(const CFormControl* control) const
{
    // With a control, its attributes are the base, so those the dialog does not show are carried
    // over. Without one, the values describe a new text area.
    CControlAttributes values = control ? control->GetAttributes() : CControlAttributes();
    values.m_strName = m_strName;
    values.m_bHasName = !m_strName.IsEmpty();
    if (!control || control->IsType(ElementType::FormMultiEdit)) {
        values.m_strValue = ElementText(m_strText);
        values.m_nRows = m_nRows;
        values.m_nCols = m_nWidth;
    } else {
        values.m_strValue = m_strText;
        values.m_bHasValue = !m_strText.IsEmpty();
        values.m_nSize = m_nWidth;
        values.m_nMaxLength = m_nMaxLength;
        // If several flags are set, Hidden wins over Password and Password over Text: flags of 6
        // give TypeHidden.
        if (HasTypeRadios())
            values.m_nInputType = (m_nTypeFlags & 4)   ? CFormEditBox::TypeHidden
                                  : (m_nTypeFlags & 2) ? CFormEditBox::TypePassword
                                                       : CFormEditBox::TypeText;
    }
    return values;
}

CFormControl* CMultiLineTextBoxModel::Apply(CFormControl& control, CEditTransaction* transaction,
                                            CHtmlNode** caret) const
{
    return ApplyControlProperties(control, ToAttributes(&control), transaction, caret);
}

// ---- check box and radio button -------------------------------------------------------------

void CToggleFieldModel::LoadFrom(const CFormControl& control)
{
    // The cast below is valid only for these two kinds. Any other control leaves the model,
    // m_bHasElement included, as it was.
    if (!control.IsType(ElementType::FormCheckBox) && !control.IsType(ElementType::FormRadioButton)) return;
    const auto& toggle = static_cast<const CFormToggle&>(control);
    m_bHasElement = true;
    m_strName = toggle.m_strFieldName;
    m_strValue = toggle.m_strValue;
    m_bChecked = toggle.m_bChecked != 0;
}

CDialogCheck CToggleFieldModel::OnOK(const CString& name, const CString& value, bool checked)
{
    const CString taken = Limited(name, MaxText);
    // The name is tested after being cut to MaxText, which cannot empty it. The value may be
    // empty, and nothing is stored before this check passes.
    if (taken.IsEmpty()) return CDialogCheck::Refuse(IDS_NAME_NOT_SPECIFIED, NameId());
    m_strName = taken;
    m_strValue = Limited(value, MaxText);
    m_bChecked = checked;
    return CDialogCheck::Accept();
}

CControlAttributes CToggleFieldModel::ToAttributes() const
{
    CControlAttributes values;
    values.m_strName = m_strName;
    values.m_bHasName = !m_strName.IsEmpty();
    values.m_strValue = m_strValue;
    values.m_bHasValue = !m_strValue.IsEmpty();
    values.m_bChecked = m_bChecked ? 1 : 0;
    return values;
}

CFormControl* CToggleFieldModel::MakeElement(IControlHost* host, CHTMLDoc* page) const
{
    if (m_bRadio) return new CFormRadioButton(host, page, ToAttributes());
    return new CFormCheckBox(host, page, ToAttributes());
}

CFormControl* CToggleFieldModel::Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret) const
{
    CControlAttributes values = control.GetAttributes();
    values.m_strName = m_strName;
    // A value given as empty in the page stays written while it is not changed.
    values.m_bHasValue = !m_strValue.IsEmpty() || (values.m_bHasValue && values.m_strValue == m_strValue);
    // Must come after the comparison above, which needs the old value. A page with an empty value
    // attribute that is left alone keeps it, whereas clearing "yes" to nothing drops the
    // attribute.
    values.m_strValue = m_strValue;
    values.m_bChecked = m_bChecked ? 1 : 0;
    return ApplyControlProperties(control, values, transaction, caret);
}

// ---- push button --------------------------------------------------------------------------------

void CButtonFieldModel::LoadFrom(const CFormControl& control)
{
    if (!control.IsType(ElementType::FormPushButton)) return;
    const auto& button = static_cast<const CFormPushButton&>(control);
    m_strName = button.m_strButtonName;
    m_strLabel = button.m_strLabel;
    // Any kind other than reset is loaded as submit.
    m_nKind = button.GetKind() == KindReset ? 0 : 1;
}

void CButtonFieldModel::ChooseKind(int kind)
{
    // This overwrites a label the user typed, so it belongs to an actual choice of kind; LoadFrom
    // sets m_nKind directly and keeps the button's own label.
    m_nKind = kind ? 1 : 0;
    m_strLabel = m_nKind ? "Submit" : "Reset";
}

CControlAttributes CButtonFieldModel::ToAttributes() const
{
    CControlAttributes values;
    values.m_strName = m_strName;
    values.m_bHasName = !m_strName.IsEmpty();
    // The label travels as the value attribute, which is the text a submit or reset button shows.
    values.m_strValue = m_strLabel;
    values.m_bHasValue = !m_strLabel.IsEmpty();
    values.m_nInputType = m_nKind ? KindSubmit : KindReset;
    return values;
}

CFormControl* CButtonFieldModel::MakeElement(IControlHost* host, CHTMLDoc* page) const
{
    // m_nKind picks both the input type in the attributes and the code passed here, so the two
    // cannot disagree.
    return CFormPushButton::CreateInserted(host, page, ToAttributes(),
                                           m_nKind ? CFormPushButton::CodeSubmit : CFormPushButton::CodeReset);
}

CFormControl* CButtonFieldModel::Apply(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caret) const
{
    CControlAttributes values = control.GetAttributes();
    const CControlAttributes mine = ToAttributes();
    values.m_strName = mine.m_strName;
    // Compared with the control's old value before the next line replaces it, so an unchanged
    // empty label stays written in the page.
    values.m_bHasValue = mine.m_bHasValue || (values.m_bHasValue && values.m_strValue == mine.m_strValue);
    values.m_strValue = mine.m_strValue;
    values.m_nInputType = mine.m_nInputType;
    return ApplyControlProperties(control, values, transaction, caret);
}

// ---- list buttons ---------------------------------------------------------------------------------

CListButtons CListButtons::For(int selected, int count)
{
    CListButtons buttons;
    // No selection (-1) or an index past the end leaves the defaults, with Add alone enabled. In a
    // list of 3, row 0 gets Modify, Remove and Move Down; a single row can move neither way.
    if (selected < 0 || selected >= count) return buttons;
    buttons.modify = buttons.remove = true;
    buttons.moveUp = selected > 0;
    buttons.moveDown = selected < count - 1;
    return buttons;
}
