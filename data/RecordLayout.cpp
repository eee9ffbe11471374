/*
 * Stacks the controls of a record's visible fields in one column, with y carrying the top of the
 * next row from field to field until it becomes the form's height. Control ids are computed from
 * the field's index, except for radio buttons, which draw theirs from a running counter.
 * FieldIndexFromControlId undoes both schemes, so the arithmetic in the two places must change
 * together.
 */
#include "data/RecordLayout.h"

#include <algorithm>

namespace {

const int kRight = 184;

void AddItem(RecordFormLayout& form, RecordItemKind kind, int id, int left, int top, int right, int bottom,
             const CString& text, int field)
{
    RecordLayoutItem item;
    item.kind = kind;
    item.id = id;
    item.left = left;
    item.top = top;
    item.right = right;
    item.bottom = bottom;
    item.text = text;
    item.field = field;
    form.items.push_back(item);
}

} // namespace

CString FieldLabelText(const CRecordField& field)
{
    return field.strLabel.IsEmpty() ? field.strLabel : field.strLabel + ":";
}

// Indexes 1 to 255 give edits the ids 101 to 355 and browse buttons 357 to 611, and radio buttons
// start at 612, so the ranges do not overlap. A label's id of -1 falls through to the -1 at the
// end.
int RecordFormLayout::FieldIndexFromControlId(int id) const
{
    if (id - kFieldIdBase >= 1 && id - kFieldIdBase <= 255) return id - kFieldIdBase;
    if (id - kBrowseIdBase >= 1 && id - kBrowseIdBase <= 255) return id - kBrowseIdBase;
    if (id >= kFirstRadioId && id < nextRadioId) return radioFields[static_cast<size_t>(id - kFirstRadioId)];
    return -1;
}

RecordFormLayout LayoutFieldControls(CRecordFieldArray& fields)
{
    RecordFormLayout form;
    int y = 6;
    for (size_t index = 1; index < fields.size(); ++index) {
        CRecordField& f = fields[index];
        // A hidden field takes no row but keeps its index, so the ids of later fields do not
        // shift.
        if (f.bHidden) continue;
        const int i = static_cast<int>(index);
        const CString label = FieldLabelText(f);
        const int L = label.GetLength();
        const int W = f.nFormLength;
        const int H = f.nFormHeight;
        auto addLabel = [&] { AddItem(form, kItemStatic, -1, 4, y, 5 * L + 4, y + 14, label, i); };
        switch (f.nKind) {
        case kFieldMultiLine:
            addLabel();
            AddItem(form, kItemMultiLineEdit, 100 + i, 54, y, std::min(5 * W + 54, kRight), y + 14 * H, "", i);
            y += 14 * H + 4;
            break;
        case kFieldCheckBox:
            AddItem(form, kItemCheckBox, 100 + i, 4, y, 5 * L + 11, y + 14, label, i);
            y += 18;
            break;
        case kFieldList:
            addLabel();
            AddItem(form, kItemDropDown, 100 + i, 54, y, std::min(5 * W + 54, kRight), y + 42, "", i);
            y += 18;
            break;
        case kFieldRadio:
            addLabel();
            for (size_t j = 0; j < f.options.size(); ++j) {
                const int id = form.nextRadioId++;
                // Pushed in step with nextRadioId, so that entry id - 612 is this button's field.
                form.radioFields.push_back(i);
                f.options[j].nControlId = id;
                AddItem(form, kItemRadio, id, 54, y, kRight, y + 12, f.options[j].strText, i);
                form.items.back().groupStart = j == 0;
                y += 10;
            }
            y += 8;
            break;
        case kFieldImageName:
        case kFieldFileName: {
            addLabel();
            int R = std::min(5 * W + 54, kRight);
            // Keeps the button within 184: a length of 20 gives 154, cut to 109, with the button
            // from 114 to 154; a length of 16 gives 134, which stays, and the button ends at 179.
            if (R >= 139) R -= 45;
            AddItem(form, kItemEdit, 100 + i, 54, y, R, y + 14, "", i);
            AddItem(form, kItemButton, 356 + i, R + 5, y, R + 45, y + 14, "Browse...", i);
            y += 18;
            break;
        }
        case kFieldPassword:
            addLabel();
            AddItem(form, kItemPasswordEdit, 100 + i, 54, y, std::min(5 * W + 54, kRight), y + 14, "", i);
            y += 18;
            break;
        default:
            addLabel();
            AddItem(form, kItemEdit, 100 + i, 54, y, std::min(6 * W + 64, kRight), y + 14, "", i);
            y += 18;
            break;
        }
    }
    form.height = y;
    return form;
}

int FieldTextLimit(const CRecordField& field)
{
    if (field.bHidden) return 0;
    switch (field.nKind) {
    case kFieldText:
    case kFieldNumber:
    case kFieldCurrency:
    case kFieldEmail:
    case kFieldImageName:
    case kFieldFileName:
    case kFieldUrl:
    case kFieldPassword: return field.nFormLength;
    default: return 0;
    }
}
