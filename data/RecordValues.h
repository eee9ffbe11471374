#pragma once
// How the record editor turns stored values into shown text and back: dates shown MM/DD/YYYY and
// stored YYYYMMDD, numbers without their padding, check boxes and choices as their stored values,
// and the checks that typed text must pass.

#include <functional>

#include "data/RecordFields.h"

// The first two digits of a year ("20" for 2026).
CString CenturyOfYear(int year);

// A stored date as shown: YYYYMMDD -> MM/DD/YYYY, YYMMDD -> MM/DD/ + century + YY, other texts
// unchanged (also any text that already holds "/").
CString ShownDate(const CString& stored, const CString& century);

// A field's stored bytes as the form shows them (right-trimmed); `memo` is used for memo fields.
CString DisplayTextOfStored(const CRecordField& field, const CString& raw, bool isTrue, const CString& checkedValue,
                            const CString& century);

// The text an edit makes the field's current text: dates completed, check boxes and choices
// turned into what is stored.
CString FormatFieldText(const CRecordField& field, const CString& text, const CString& century);

// 1 when the typed text is acceptable for the field (`text` may be rewritten), 0 otherwise.
int ValidateFieldText(CString& text, const CRecordField& field, const CString& century);

// A shown date in its stored form YYYYMMDD (texts without "/" as they are; one-digit months and
// days are padded).
CString StoredDateOfShown(const CString& shown, const CString& century);

// The option of a list or radio group whose stored value equals `value` (exactly, or without
// case), or -1.
int OptionIndexOfValue(const CRecordField& field, const CString& value, bool noCase);

// What became of a file picked with a field's "Browse..." button.
enum class FieldFileTake {
    kTaken,    // `reference` names the file in the web
    kDeclined, // the user kept the web's own file of that name: nothing is taken
    kFailed,   // the copy into the web failed: nothing is taken
};
// Takes `chosen` for a file or image field of a record. A file below the web folder itself (named
// with the folder's own case, and not in a folder whose name merely starts alike) is named by its
// path from there. Any other file is
// copied into the web folder under its own name; a different file of that name already there is
// replaced only when `replaceOther` (asked with the name) agrees, the same file is not copied.
FieldFileTake TakeFieldFile(const CString& webFolder, const CString& chosen,
                            const std::function<bool(const CString& name)>& replaceOther, CString& reference);
