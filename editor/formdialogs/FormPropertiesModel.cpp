/*
 * Edits a form's action, method and hidden fields as plain values and rows, then writes them back.
 * LoadFrom copies them out of the form, the row operations change only m_rows, and nothing reaches
 * a form until ApplyTo or Apply runs. Apply works on a copy when the form sits in a page.
 */
#include "editor/formdialogs/FormPropertiesModel.h"

#include <memory>
#include <utility>

#include "editor/formdialogs/RowList.h"
#include "elements/form/Form.h"

void CFormPropertiesModel::LoadFrom(const CForm* form)
{
    m_rows.clear();
    if (!form) {
        m_strAction.Empty();
        m_bGet = true;
        return;
    }
    m_strAction = form->m_strAction;
    m_bGet = form->m_strMethod.CompareNoCase("Get") == 0;
    for (const auto& field : form->GetHiddenFields())
        m_rows.push_back({field->GetFieldName(), field->GetFieldValue()});
}

int CFormPropertiesModel::Add(const CHiddenFieldRow& row)
{
    return AppendRow(m_rows, row);
}

int CFormPropertiesModel::Modify(int index, const CHiddenFieldRow& row)
{
    return ReplaceRow(m_rows, index, row);
}

int CFormPropertiesModel::Remove(int index)
{
    const int count = static_cast<int>(m_rows.size());
    if (index < 0 || index >= count) return -1;
    m_rows.erase(m_rows.begin() + index);
    if (m_rows.empty()) return -1;
    // The row that moves into the gap is selected, or the new last row if the last was removed: of
    // 3 rows, removing 1 or 2 selects 1.
    return index < count - 1 ? index : count - 2;
}

int CFormPropertiesModel::MoveUp(int index)
{
    return MoveRow(m_rows, index, -1);
}

int CFormPropertiesModel::MoveDown(int index)
{
    return MoveRow(m_rows, index, 1);
}

void CFormPropertiesModel::ApplyTo(CForm& form) const
{
    form.m_strMethod = m_bGet ? "GET" : "POST";
    form.m_strAction = m_strAction;
    // The old fields go first, otherwise each apply would add the rows to them again.
    form.RemoveAllHiddenFields();
    for (const CHiddenFieldRow& row : m_rows)
        form.AddHiddenField(std::make_unique<CFormHiddenField>(row.name, row.value));
}

CForm* CFormPropertiesModel::Apply(CForm& form, CEditTransaction* transaction, CHtmlNode** caret) const
{
    // A form without a parent has no place to be replaced in, so it is changed directly and the
    // transaction is not used.
    if (!form.GetParent()) {
        ApplyTo(form);
        return &form;
    }
    auto* copy = static_cast<CForm*>(form.Clone());
    ApplyTo(*copy);
    // A caret on the form itself moves to the copy, which takes the form's place; callers should
    // go on with the returned form.
    if (caret && *caret == &form) *caret = copy;
    form.ReplaceWithContainer(copy, transaction);
    return copy;
}
