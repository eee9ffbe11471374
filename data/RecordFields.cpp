/*
 * Builds the description a form needs for each table column: its kind, label, size, default value
 * and choices. The details come from a companion dictionary table when one can be opened and has a
 * row for the column, and otherwise from the column's type alone. The dictionary is opened and its
 * columns are located once, then it is searched from the top for each field, so its current row
 * changes along the way. Choices come from the dictionary's own option rows or from a separate
 * option table; when that table cannot be opened, the field is still described and a warning is
 * passed on.
 */
#include "data/RecordFields.h"

#include <cstdlib>

#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"

namespace {

// Reads from the table's current row. Column 0 stands for one the dictionary does not have and
// gives an empty text, so callers need not test for it.
CString ColumnText(Data4* table, int column)
{
    if (column <= 0) return CString();
    Field4* field = TableField(table, column);
    if (!field) return CString();
    // Field data has a fixed width, so the length is passed along; the trim then removes the
    // padding.
    CString text(FieldData(field), FieldLength(field));
    text.Trim();
    return text;
}

bool Is(const CString& text, const char* word)
{
    return text.CompareNoCase(word) == 0;
}

} // namespace

// Finds each expected column by name, ignoring case, and leaves 0 where there is none, which
// ColumnText() reads as empty. Must run before InitFromDictionary() uses the numbers.
void CDictionaryColumns::Locate(Data4* dictionary)
{
    const int count = TableFieldCount(dictionary);
    struct
    {
        const char* name;
        int* slot;
    } columns[] = {{"name", &name},         {"desc", &desc},       {"internal", &internal},     {"type", &type},
                   {"formtype", &formType}, {"formlen", &formLen}, {"formheight", &formHeight}, {"option", &option},
                   {"optiondb", &optionDb}, {"value", &value},     {"checked", &checked}};
    for (auto& column : columns) {
        *column.slot = 0;
        for (int i = 1; i <= count; ++i)
            if (CString(FieldName(TableField(dictionary, i))).CompareNoCase(column.name) == 0) *column.slot = i;
    }
}

// Orders.DBF gives Orders_DEF.dbf. A path without that extension just gets the ending added.
CString DictionaryPathOfTable(const CString& tablePath)
{
    CString base = tablePath;
    if (base.GetLength() >= 4 && base.Right(4).CompareNoCase(".dbf") == 0) base = base.Left(base.GetLength() - 4);
    return base + "_DEF.dbf";
}

// Describes a field from its column alone, for tables without a dictionary and for columns it does
// not list.
void CRecordField::InitFromTableField(Field4* field, const CString& today)
{
    strFieldName = FieldName(field);
    cType = FieldType(field);
    nFieldLength = FieldLength(field);
    nFieldDecimals = FieldDecimals(field);
    strLabel = strFieldName;
    CapitalizeWord(strLabel);
    nFormHeight = 1;
    nFormLength = nFieldLength;
    bHidden = 0;
    bSystem = 0;
    options.clear();
    switch (cType) {
    case 'C':
        nKind = kFieldText;
        strValue.Empty();
        break;
    case 'D':
        nKind = kFieldDate;
        // The date is in the stored form the caller passes; a new record turns it into the shown
        // form.
        strValue = today;
        break;
    case 'L':
        nKind = kFieldCheckBox;
        // For a check box this is the text stored when ticked, not a sign that it starts ticked.
        strValue = "Y";
        break;
    case 'M':
        nKind = kFieldMultiLine;
        nFormHeight = 4;
        strValue.Empty();
        break;
    case 'N':
        nKind = kFieldNumber;
        strValue = "0";
        break;
    // An F column lands here too; the editor still handles it as a number, because it tests the
    // column type as well as the kind.
    default:
        nKind = kFieldOther;
        strValue.Empty();
        break;
    }
}

// Several rows may carry the field's name: one marked user, system or query describes the field,
// and those marked option hold its choices. The descriptive row is looked for first.
void CRecordField::InitFromDictionary(Field4* field, Data4* dictionary, const CDictionaryColumns& columns,
                                      const CString& dbFolder, const CString& today, CString* why)
{
    const CString name = FieldName(field);
    bool found = false;
    for (int rc = TableTop(dictionary); rc == 0 && !TableEof(dictionary); rc = TableSkip(dictionary, 1)) {
        if (!Is(ColumnText(dictionary, columns.name), name)) continue;
        CString internal = ColumnText(dictionary, columns.internal);
        // Passes over option rows, which share the field's name but do not describe it.
        if (Is(internal, "user") || Is(internal, "system") || Is(internal, "query")) {
            found = true;
            break;
        }
    }
    if (!found) {
        InitFromTableField(field, today);
        return;
    }
    // The search stopped on the descriptive row, and the reads below depend on it staying current.
    // They must all come before the later loops, which move the table.
    strFieldName = name;
    cType = FieldType(field);
    nFieldLength = FieldLength(field);
    nFieldDecimals = FieldDecimals(field);
    const CString desc = ColumnText(dictionary, columns.desc);
    strLabel = desc.IsEmpty() ? name : desc;
    strValue = ColumnText(dictionary, columns.value);
    // atoi gives 0 for an empty or non-numeric text, so a missing length falls back to the
    // column's own.
    nFormLength = std::atoi(ColumnText(dictionary, columns.formLen));
    if (nFormLength <= 0) nFormLength = nFieldLength;
    nFormHeight = std::atoi(ColumnText(dictionary, columns.formHeight));
    if (nFormHeight < 1) nFormHeight = 1;
    const CString formType = ColumnText(dictionary, columns.formType);
    const CString type = ColumnText(dictionary, columns.type);
    const CString optionDb = ColumnText(dictionary, columns.optionDb);
    bHidden = Is(formType, "hidden");
    bSystem = Is(ColumnText(dictionary, columns.internal), "system");
    options.clear();

    // The order of these tests sets the priority: an option table comes first, then the type, then
    // the form type. A DropDown of type Number is a list if it names an option table and a number
    // field if it does not.
    const bool hasOptionDb = !optionDb.IsEmpty();
    if (hasOptionDb && (Is(formType, "DropDown") || Is(formType, "ListBox")))
        nKind = kFieldList;
    else if (hasOptionDb && Is(formType, "Radio"))
        nKind = kFieldRadio;
    else if (Is(type, "Filename"))
        nKind = kFieldFileName;
    else if (Is(type, "Imagename"))
        nKind = kFieldImageName;
    else if (Is(type, "Email"))
        nKind = kFieldEmail;
    else if (Is(type, "URL"))
        nKind = kFieldUrl;
    else if (Is(type, "Number") || Is(type, "Numeric"))
        nKind = kFieldNumber;
    else if (Is(type, "Currency"))
        nKind = kFieldCurrency;
    else if (Is(type, "Date"))
        nKind = kFieldDate;
    else if (Is(type, "Password"))
        nKind = kFieldPassword;
    else if (Is(formType, "DropDown") || Is(formType, "ListBox"))
        nKind = kFieldList;
    else if (Is(formType, "Radio"))
        nKind = kFieldRadio;
    else if (Is(formType, "Password"))
        nKind = kFieldPassword;
    else if (cType == 'L' || Is(formType, "CheckBox"))
        nKind = kFieldCheckBox;
    else if (cType == 'M' || Is(formType, "TextArea"))
        nKind = kFieldMultiLine;
    else
        nKind = kFieldText;

    if (nKind == kFieldMultiLine) {
        // A height of 1 counts as not given and becomes 4; a height of 6 is kept. The length is 40
        // whatever the dictionary says.
        if (nFormHeight == 1) nFormHeight = 4;
        nFormLength = 40;
    }
    if (nKind == kFieldList && hasOptionDb) {
        // The row's OPTION and VALUE texts name the option table's display and value columns.
        LoadOptionTable(dbFolder, optionDb, ColumnText(dictionary, columns.option),
                        ColumnText(dictionary, columns.value), options, why);
        // VALUE names the option table's value column here: it is no value of this field, and a
        // new record taking it as its default would store a column name.
        strValue.Empty();
    } else if (nKind == kFieldList || nKind == kFieldRadio) {
        // Collects the choices in the order of the rows. The loop leaves the table at its end,
        // which is why each search starts with TableTop.
        for (int rc = TableTop(dictionary); rc == 0 && !TableEof(dictionary); rc = TableSkip(dictionary, 1)) {
            if (!Is(ColumnText(dictionary, columns.name), name)) continue;
            if (!Is(ColumnText(dictionary, columns.internal), "option")) continue;
            COptionEntry option;
            option.strText = ColumnText(dictionary, columns.option);
            option.strValue = ColumnText(dictionary, columns.value);
            // A choice without a value of its own stores the text it shows.
            if (option.strValue.IsEmpty()) option.strValue = option.strText;
            options.push_back(option);
        }
    }
    if (nKind == kFieldCheckBox) {
        // Only the first row with the field's name counts here, whatever its kind.
        for (int rc = TableTop(dictionary); rc == 0 && !TableEof(dictionary); rc = TableSkip(dictionary, 1)) {
            if (!Is(ColumnText(dictionary, columns.name), name)) continue;
            const CString checked = ColumnText(dictionary, columns.checked);
            bInitiallyChecked = Is(checked, "T") || Is(checked, "Y") || Is(checked, "1");
            strValue = ColumnText(dictionary, columns.value);
            break;
        }
        // The checked text must not be empty, because the editor takes an empty text for an
        // unticked box.
        if (strValue.IsEmpty()) strValue = "Y";
    }
}

// Appends one choice per row of the option table; the caller empties the list beforehand. False
// means that the table could not be opened. A display column that is missing gives no choices but
// still returns true.
bool LoadOptionTable(const CString& dbFolder, const CString& name, const CString& displayColumn,
                     const CString& valueColumn, COptionEntryArray& options, CString* why)
{
    CString path;
    path.Format("%s%s.dbf", AddTrailingSlash(dbFolder).c_str(), name.c_str());
    // A library object of its own keeps these error settings and codes away from the one the
    // edited table uses.
    Code4 code;
    LibraryInit(code, 0, 6200);
    code.errOpen = 0;
    Data4* table = TableOpen(code, path);
    if (!table) {
        if (why) *why = LibraryErrorText(code, code.errorCode ? code.errorCode : e4open);
        return false;
    }
    // Lets an unknown column name come back as null, which the lines below handle.
    code.errFieldName = 0;
    Field4* display = displayColumn.IsEmpty() ? nullptr : TableFieldByName(table, displayColumn);
    Field4* value = valueColumn.IsEmpty() ? nullptr : TableFieldByName(table, valueColumn);
    // Without a usable value column the display text serves as the stored value too.
    if (!value || displayColumn.CompareNoCase(valueColumn) == 0) value = display;
    if (display) {
        for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
            COptionEntry option;
            option.strText = StoredFieldText(display);
            option.strText.Trim();
            option.strValue = StoredFieldText(value);
            option.strValue.Trim();
            options.push_back(option);
        }
    }
    // Closed while its library object still exists; code goes out of scope on return.
    TableClose(table);
    return true;
}

CRecordFieldArray DescribeTableFields(Data4* table, const CString& tablePath, const CString& dbFolder,
                                      const CString& today, RecordFieldHooks* hooks, std::vector<CString>* warnings)
{
    const int count = TableFieldCount(table);
    // Starts with one unused element, so that field i sits at index i, matching the table's column
    // numbers.
    CRecordFieldArray fields(1);
    Data4* dictionary = nullptr;
    const CString dictionaryPath = DictionaryPathOfTable(tablePath);
    Code4& code = table->code();
    if (FileExists(dictionaryPath)) {
        // The dictionary is optional and is opened on the shared library object. The open-error
        // setting is therefore restored and the error code cleared, so that a failure here is not
        // taken for an error of a later call. The fields are then described from their columns.
        const int oldOpen = code.errOpen;
        code.errOpen = 0;
        dictionary = TableOpen(code, dictionaryPath);
        code.errOpen = oldOpen;
        code.errorCode = 0;
    }
    CDictionaryColumns columns;
    if (dictionary) columns.Locate(dictionary);
    for (int i = 1; i <= count; ++i) {
        CRecordField field;
        Field4* f = TableField(table, i);
        // Fresh for each field, so that one field's failure is not reported again for the next.
        CString why;
        if (dictionary)
            field.InitFromDictionary(f, dictionary, columns, dbFolder, today, &why);
        else
            field.InitFromTableField(f, today);
        if (!why.IsEmpty() && warnings) warnings->push_back(why);
        // Runs after the description is complete, so a hook can override any part of it.
        if (hooks) hooks->AdjustField(field);
        fields.push_back(field);
    }
    if (dictionary) TableClose(dictionary);
    return fields;
}
