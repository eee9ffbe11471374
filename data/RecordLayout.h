#pragma once
// The record editor's form: one row of controls per visible field, placed in dialog units of the
// panel's 8-point font, with the control ids that map back to the fields.

#include <vector>

#include "data/RecordFields.h"

enum RecordItemKind {
    kItemStatic,
    kItemEdit,
    kItemMultiLineEdit,
    kItemPasswordEdit,
    kItemCheckBox,
    kItemDropDown,
    kItemRadio,
    kItemButton,
};

struct RecordLayoutItem
{
    RecordItemKind kind = kItemStatic;
    int id = -1;
    int left = 0, top = 0, right = 0, bottom = 0; // dialog units
    CString text;
    int field = 0;           // the field it belongs to
    bool groupStart = false; // a radio group's first button
};

enum { kFirstRadioId = 612, kFieldIdBase = 100, kBrowseIdBase = 356 };

// The form of the fields and the ids handed out to radio buttons.
struct RecordFormLayout
{
    std::vector<RecordLayoutItem> items;
    int height = 6;                  // the final row position
    int nextRadioId = kFirstRadioId; // one past the last radio button's id
    std::vector<int> radioFields;    // field index of radio id kFirstRadioId + k

    // The field of a control id, or -1.
    int FieldIndexFromControlId(int id) const;
};

// Lays out every visible field in order; radio buttons get their ids recorded in their options.
RecordFormLayout LayoutFieldControls(CRecordFieldArray& fields);

// The edit text limit of a field's control, or 0 for none.
int FieldTextLimit(const CRecordField& field);

// The label as shown: ":" appended to a non-empty label.
CString FieldLabelText(const CRecordField& field);
