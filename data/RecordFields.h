#pragma once
// How the record editor shows each field of a table: its control kind, label, sizes, default and,
// for lists and radio groups, its choices. Read from the table's data dictionary when there is a
// row for the field, from the field's own type otherwise.

#include <vector>

#include "platform/core/CString.h"

class Code4;
class Data4;
class Field4;

// Field kinds: the control each field gets in the form.
enum RecordFieldKind {
    kFieldMultiLine = -1,
    kFieldText = 0,
    kFieldNumber = 1,
    kFieldCurrency = 2,
    kFieldDate = 3,
    kFieldCheckBox = 4,
    kFieldList = 5,
    kFieldRadio = 6,
    kFieldEmail = 8,
    kFieldImageName = 9,
    kFieldFileName = 10,
    kFieldUrl = 11,
    kFieldPassword = 12,
    kFieldOther = 13,
};

struct COptionEntry
{
    CString strText;  // shown
    CString strValue; // stored
    int nReserved = 0;
    int nControlId = 0; // the radio button's id once the form is laid out
};
using COptionEntryArray = std::vector<COptionEntry>;

// Positions (from 1; 0 = absent) of the dictionary columns the editor reads.
struct CDictionaryColumns
{
    int name = 0, desc = 0, internal = 0, type = 0, formType = 0, formLen = 0, formHeight = 0, option = 0, optionDb = 0,
        value = 0, checked = 0;
    void Locate(Data4* dictionary);
};

class CRecordField
{
public:
    int nKind = kFieldText;
    CString strLabel;
    int bHidden = 0;
    int nFormLength = 0;
    int nFormHeight = 1;
    int bSystem = 0;
    CString strCurrent;
    CString strSaved;
    CString strValue;
    COptionEntryArray options;
    int bInitiallyChecked = 0;
    // The table field this describes: name, type letter, width and decimals.
    CString strFieldName;
    char cType = 'C';
    int nFieldLength = 0;
    int nFieldDecimals = 0;

    // `dbFolder` (ending in "/") is where the option tables named by OPTIONDB live; `today` is
    // the default of a date field described from its type (8-digit YYYYMMDD). A failure to read
    // an option table leaves the list empty and its reason in `why`.
    void InitFromDictionary(Field4* field, Data4* dictionary, const CDictionaryColumns& columns,
                            const CString& dbFolder, const CString& today, CString* why = nullptr);
    void InitFromTableField(Field4* field, const CString& today);
};
// Indexed by the field number; entry 0 is not used.
using CRecordFieldArray = std::vector<CRecordField>;

// The dictionary of a table path: "items.DBF" -> "items_DEF.dbf", "items" -> "items_DEF.dbf".
CString DictionaryPathOfTable(const CString& tablePath);

// Reads the options of an option table "<dbFolder><name>.dbf": text from the display column,
// value from the value column (the display column when the value column is missing or the same).
// False (with the library's reason) when the table cannot be opened.
bool LoadOptionTable(const CString& dbFolder, const CString& name, const CString& displayColumn,
                     const CString& valueColumn, COptionEntryArray& options, CString* why = nullptr);

// Describes every field of an open table, from its dictionary when one is beside it. `adjust`
// (may be null) is called for each description before it is stored.
struct RecordFieldHooks
{
    virtual ~RecordFieldHooks() = default;
    virtual void AdjustField(CRecordField&) {}
};
CRecordFieldArray DescribeTableFields(Data4* table, const CString& tablePath, const CString& dbFolder,
                                      const CString& today, RecordFieldHooks* hooks = nullptr,
                                      std::vector<CString>* warnings = nullptr);
