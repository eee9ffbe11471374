/*
 * Creates dBASE tables from field definitions, rebuilds an existing table with a changed
 * structure, and fills a table from an ODBC recordset. The definitions become the library's field
 * and tag lists in CreateTable, which in rebuild mode goes on to RestructureFrom to carry the old
 * records over. CopyRecordsFromRecordset opens the table anew and sends the values through
 * StoreImportValue, whose verdicts are gathered per column and field in m_notes;
 * ConversionMessages turns such notes into texts. The runs share one library object, and each sets
 * m_table back to null once it has closed the table.
 */
#include "data/TableConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/ImportCatalog.h"
#include "data/SharedCode4.h"
#include "data/TableFiles.h"
#include "platform/dbase/TableFileLock.h"
#include "data/TableFunctions.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"
#include "platform/odbc/OdbcApi.h"

namespace {

// Given to the key tags as their filter: a record marked deleted stays out of the index and so
// cannot clash with the key of a live one.
const char* const kNotDeleted = ".NOT. DELETED()";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 when a character is not a digit or the text ends early, which lets callers tell a bad
// part from a zero. They ask for at most 8 digits, which an int holds.
int Digits(const CString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (i >= text.GetLength() || !IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

CString DateOf(int year, int month, int day)
{
    // February has its leap day here; the check below takes it away in other years, so 2023-02-29
    // gives an empty text and 2024-02-29 gives 20240229.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return CString();
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return CString();
    CString text;
    text.Format("%04d%02d%02d", year, month, day);
    return text;
}

// A blank or an empty text: what a NULL or nothing gives.
bool IsBlank(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ') return false;
    return true;
}

// Adds one to a string of digits, carrying; "99" gives "100".
void Increment(std::string& digits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when each digit was a 9 and has become 0, so the number grows by one place.
    digits.insert(digits.begin(), '1');
}

// Tries the rounded text first and falls back on the library's own formatting only when that does
// not fit. An empty value counts as stored and leaves the field untouched.
ImportValueFit StoreNumber(Field4* field, const CString& value)
{
    CString text = value;
    text.Trim();
    if (text.IsEmpty()) return ImportValueFit::kStored;
    const int width = FieldLength(field);
    // A float field keeps the value's own decimals while they fit; a numeric field has its
    // declared decimals.
    CString rounded =
        FieldType(field) == 'F' ? RoundDecimalText(text, -1) : RoundDecimalText(text, FieldDecimals(field));
    if (rounded.IsEmpty()) return ImportValueFit::kRefused;
    // With width 6 and 2 decimals, 1234.567 is rounded to 1234.57, which has 7 characters and goes
    // on to the attempt below.
    if (rounded.GetLength() <= width && field->assign(rounded.view()) == 0) return ImportValueFit::kStored;
    // Too wide with its decimals: fewer decimals when the whole part needs the room.
    if (field->assignDouble(std::strtod(rounded, nullptr)) == 0) return ImportValueFit::kCut;
    // Replaces whatever a failed attempt may have left, so that a refused number does not stay
    // half stored.
    field->assign(std::string_view());
    return ImportValueFit::kRefused;
}

// The trimmed text must equal a whole word of one list, in either case. A word in neither list is
// refused and an empty text counts as stored; both leave the field as it was.
ImportValueFit StoreLogical(Field4* field, const CString& value)
{
    CString text = value;
    text.Trim();
    if (text.IsEmpty()) return ImportValueFit::kStored;
    static const char* const kTrue[] = {"1", "T", "Y", "TRUE", "YES", "-1", ".T."};
    static const char* const kFalse[] = {"0", "F", "N", "FALSE", "NO", ".F."};
    for (const char* word : kTrue)
        if (text.CompareNoCase(word) == 0) return field->assign("T"), ImportValueFit::kStored;
    for (const char* word : kFalse)
        if (text.CompareNoCase(word) == 0) return field->assign("F"), ImportValueFit::kStored;
    return ImportValueFit::kRefused;
}

// Finds the note of this column and field pair or adds one. The reference points into the vector,
// and adding another note may move its elements, so do not hold it across calls.
CConversionNote& NoteFor(std::vector<CConversionNote>& notes, const CString& column, Field4* field)
{
    for (CConversionNote& note : notes)
        if (note.column == column && note.field == FieldName(field)) return note;
    CConversionNote note;
    note.column = column;
    note.field = FieldName(field);
    note.fieldWidth = FieldLength(field);
    note.fieldType = CString(FieldType(field));
    notes.push_back(note);
    return notes.back();
}

} // namespace

// Tries three forms in turn: 2024-03-05 with or without a time after it, 20240305, and 3/5/2024
// with the month first. Each of these gives 20240305; other texts give an empty result, which
// callers take as a refusal.
CString ImportDateText(const CString& value)
{
    CString text = value;
    text.Trim();
    // The length is tested first because the positions 4, 7 and 10 are read after it. What follows
    // the day must be a space or a T, so 2024-03-051 is not taken for a date.
    if (text.GetLength() >= 10 && text[4] == '-' && text[7] == '-' &&
        (text.GetLength() == 10 || text[10] == ' ' || text[10] == 'T')) {
        int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
        if (y < 0 || m < 0 || d < 0) return CString();
        return DateOf(y, m, d);
    }
    if (text.GetLength() == 8 && Digits(text, 0, 8) >= 0)
        return DateOf(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2));
    int slash1 = text.Find('/');
    int slash2 = slash1 >= 0 ? text.Find('/', slash1 + 1) : -1;
    // Month and day may have one or two digits each. In 3/15/2024 10:30 the slashes stand at 1 and
    // 4, and the rest is cut at the space to leave 2024.
    if (slash1 >= 1 && slash1 <= 2 && slash2 > slash1 + 1 && slash2 <= slash1 + 3) {
        CString rest = text.Mid(slash2 + 1);
        int space = rest.Find(' ');
        if (space >= 0) rest = rest.Left(space);
        // A two-digit year is refused, since nothing here tells its century.
        if (rest.GetLength() != 4) return CString();
        int m = Digits(text, 0, slash1), d = Digits(text, slash1 + 1, slash2 - slash1 - 1), y = Digits(rest, 0, 4);
        if (y < 0 || m < 0 || d < 0) return CString();
        return DateOf(y, m, d);
    }
    return CString();
}

// Rounds half up on the digits themselves, because a double would spoil it: 2.675 has a binary
// value just below itself, yet gives 2.68 here at two decimals. A negative count of decimals keeps
// those the value has. The result is empty when the text is not a number.
CString RoundDecimalText(const CString& value, int decimals)
{
    CString text = value;
    text.Trim();
    size_t i = 0;
    const std::string& s = text.str();
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::string whole, fraction;
    while (i < s.size() && IsDigit(s[i]))
        whole += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            fraction += s[i++];
    }
    if (i != s.size() || (whole.empty() && fraction.empty())) {
        // Exponent forms ("1e+20") as the number they are.
        char* end = nullptr;
        double number = std::strtod(text, &end);
        // The whole text must be read as a number, and the inf and nan that strtod accepts are
        // refused. The bound keeps the whole part to 18 digits for the buffer below.
        if (text.IsEmpty() || *end != '\0' || !std::isfinite(number) || std::fabs(number) >= 1e18) return CString();
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 6 : decimals, number);
        CString formatted(buffer);
        // Six decimals were printed, so the zeros at the end go first and then a bare point:
        // 1.5e-3 gives 0.001500 and then 0.0015, while 1e2 gives 100.000000 and then 100. Without
        // the test for a point, zeros of a whole number would go too.
        if (decimals < 0 && formatted.Find('.') >= 0) {
            formatted.TrimRight('0');
            formatted.TrimRight('.');
        }
        return formatted;
    }
    if (decimals < 0) decimals = static_cast<int>(fraction.size());
    if (static_cast<int>(fraction.size()) > decimals) {
        bool up = fraction[static_cast<size_t>(decimals)] >= '5';
        fraction.resize(static_cast<size_t>(decimals));
        if (up) {
            // Both parts are raised as one number so that a carry can cross the point: 9.996 at
            // two decimals becomes 999, then 1000, and is split again into 10 and 00.
            std::string digits = whole + fraction;
            if (digits.empty()) digits = "0";
            Increment(digits);
            whole = digits.substr(0, digits.size() - fraction.size());
            fraction = digits.substr(digits.size() - fraction.size());
        }
    }
    fraction.resize(static_cast<size_t>(decimals), '0');
    // Leading zeros go, but one stays when there is nothing else: 007.5 becomes 7.5 and .5 becomes
    // 0.5.
    size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
    // A value rounded down to nothing loses its sign, so -0.001 at two decimals gives 0.00 and not
    // -0.00.
    bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero ? "-" : "") + whole;
    if (decimals > 0) out += "." + fraction;
    return CString(out);
}

// A NULL, and a blank value for a date, count as stored although nothing is written, so the caller
// must have blanked the record before. asDate makes a character field take the value as YYYYMMDD
// too; memo, numeric and logical fields ignore it.
ImportValueFit StoreImportValue(Field4* field, const CString& value, bool isNull, bool asDate)
{
    if (!field || !field->isValid()) return ImportValueFit::kRefused;
    if (isNull) return ImportValueFit::kStored;
    switch (FieldType(field)) {
    case 'M': {
        Field4memo memo(*field);
        memo.assign(value.view());
        return ImportValueFit::kStored;
    }
    case 'N':
    case 'F': return StoreNumber(field, value);
    case 'L': return StoreLogical(field, value);
    case 'D': asDate = true; [[fallthrough]];
    default: {
        if (asDate) {
            if (IsBlank(value)) return ImportValueFit::kStored;
            CString date = ImportDateText(value);
            // A date is refused rather than cut when the field is narrower than its 8 digits, as
            // part of a date would be misleading.
            if (date.IsEmpty() || date.GetLength() > FieldLength(field)) return ImportValueFit::kRefused;
            field->assign(date.view());
            return ImportValueFit::kStored;
        }
        field->assign(value.view());
        const int width = FieldLength(field);
        // Losing only spaces is not a cut: in a field of width 3, "abc  " counts as stored and
        // "abcd" as cut.
        if (value.GetLength() > width && !IsBlank(value.Mid(width))) return ImportValueFit::kCut;
        return ImportValueFit::kStored;
    }
    }
}

// Changes the value in place and tells whether it did, so that the loss can be noted for the
// column.
bool DropNulCharacters(CString& value)
{
    if (value.str().find('\0') == std::string::npos) return false;
    std::string kept = value.str();
    kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
    value = CString(std::move(kept));
    return true;
}

void NoteStoredValue(std::vector<CConversionNote>& notes, const CString& column, Field4* field, ImportValueFit fit,
                     bool hadNul, long row, const CString& value)
{
    // Counted apart from the fit, so one value can appear both here and among the cut or refused
    // ones. The note is looked up again below, not kept.
    if (hadNul) ++NoteFor(notes, column, field).nulValues;
    if (fit == ImportValueFit::kStored) return;
    CConversionNote& note = NoteFor(notes, column, field);
    if (fit == ImportValueFit::kCut) {
        ++note.cut;
    } else if (note.refused++ == 0) {
        // Only the first refusal leaves its row and value, as the example shown in the message;
        // later ones just raise the count.
        note.firstRefusedRow = row;
        note.firstRefusedValue = value;
    }
}

// One note can give up to three messages, in the order NUL characters, cut values, refused values.
// The arguments must match the placeholders of each resource string in type and order.
std::vector<CString> ConversionMessages(const std::vector<CConversionNote>& notes)
{
    std::vector<CString> texts;
    for (const CConversionNote& note : notes) {
        CString text;
        if (note.nulValues > 0) {
            text.Format(LoadResString(61726), static_cast<int>(note.nulValues), note.column.c_str(),
                        note.field.c_str());
            texts.push_back(text);
        }
        if (note.cut > 0) {
            text.Format(LoadResString(61720), static_cast<int>(note.cut), note.column.c_str(), note.field.c_str(),
                        note.fieldWidth);
            texts.push_back(text);
        }
        if (note.refused > 0) {
            CString kind;
            kind.Format("%s %d", note.fieldType.c_str(), note.fieldWidth);
            // The example value is held to 40 characters, so that a long text does not swamp the
            // message.
            text.Format(LoadResString(61721), static_cast<int>(note.refused), note.column.c_str(), note.field.c_str(),
                        kind.c_str(), note.firstRefusedRow, note.firstRefusedValue.Left(40).c_str());
            texts.push_back(text);
        }
    }
    return texts;
}

// ---- the converter ----

CTableConverter::CTableConverter(const char* name, const char* folder) : CTableDef(name, folder) {}

CTableConverter::~CTableConverter()
{
    m_fieldNames.clear();
    LibraryFlushAll(GetSharedCode4());
}

CTableConverter& CTableConverter::operator=(const CTableConverter& other)
{
    if (this != &other) {
        CTableDef::operator=(other);
        m_table = other.m_table;
    }
    return *this;
}

// Folder and name are joined as they stand, so the folder must end in its separator. No extension
// is added.
CString CTableConverter::TablePath() const
{
    return GetFolder() + GetName();
}

// Names are compared without case. One that is not listed counts as a counter, which TypeLetter
// makes a numeric column.
int CTableConverter::TypeCodeFromName(const char* typeName)
{
    static const struct
    {
        const char* name;
        int code;
    } kCodes[] = {{"Text", CFieldDef::TypeChar},           {"TextArea", CFieldDef::TypeMemo},
                  {"Memo", CFieldDef::TypeMemo},           {"Number", CFieldDef::TypeInteger},
                  {"Date/Time", CFieldDef::TypeTimestamp}, {"Currency", CFieldDef::TypeFloat},
                  {"Yes/No", CFieldDef::TypeLogical},      {"AutoNumber", CFieldDef::TypeCounter}};
    CString name(typeName);
    for (const auto& entry : kCodes)
        if (name.CompareNoCase(entry.name) == 0) return entry.code;
    return CFieldDef::TypeCounter;
}

// The 0 for any other type makes BuildFieldAndTagLists leave the column out.
char CTableConverter::TypeLetter(const CFieldDef& field)
{
    switch (field.GetType()) {
    case CFieldDef::TypeChar: return 'C';
    case CFieldDef::TypeInteger:
    case CFieldDef::TypeCounter: return 'N';
    case CFieldDef::TypeFloat: return 'F';
    case CFieldDef::TypeTimestamp: return 'D';
    case CFieldDef::TypeLogical: return 'L';
    case CFieldDef::TypeMemo: return 'M';
    default: return 0;
    }
}

bool CTableConverter::AddField(const char* name, int width, const char* typeName, int attribute, int sortSource,
                               int position, int keyType)
{
    // The map leads from a field's name in the new table to the name of its source in the old one;
    // a field added here starts with both the same. RestructureFrom leaves a field without an
    // entry blank.
    m_fieldNames[CString(name)] = CString(name);
    CFieldDef field;
    field.SetNameAndAttribute(name, attribute);
    field.SetTypeWidthKey(TypeCodeFromName(typeName), width, keyType);
    field.SetSortOrder(sortSource > 0 ? 1 : 0);
    return InsertField(field, position) != 0;
}

bool CTableConverter::AddFieldFromColumn(const CColumnRecord& column)
{
    return AddField(column.name, column.width, column.typeName, column.attribute, column.sortSource, column.position,
                    column.keyType);
}

// Columns are added in the order of the definitions. A keyed field also gets a tag over its own
// value, named after it: CUSTNO gives CUSTNO_TAG.
void CTableConverter::BuildFieldAndTagLists(Field4info& fields, Tag4info& tags)
{
    for (int i = 0; i < GetFieldCount(); ++i) {
        const CFieldDef& field = GetField(i);
        char letter = TypeLetter(field);
        if (letter) fields.add(field.GetName(), letter, field.GetWidth(), field.GetDecimals());
        int descending = field.GetSortOrder() == 1 ? 10 : 0;
        CString tagName = field.GetName() + "_TAG";
        switch (field.GetKeyType()) {
        case CFieldDef::KeyPrimary: tags.add(tagName, field.GetName(), kNotDeleted, 20, descending); break;
        case CFieldDef::KeyUnique: tags.add(tagName, field.GetName(), kNotDeleted, 25, descending); break;
        case CFieldDef::KeyDuplicates: tags.add(tagName, field.GetName(), kNotDeleted, 0, descending); break;
        default: break;
        }
    }
}

int CTableConverter::TableExists()
{
    return CanOpenDbfTable(TablePath());
}

// Without a request handler the answer is no, so a run that cannot ask does not replace a table.
int CTableConverter::ConfirmOverwrite()
{
    const CString file = GetFolder() + GetName() + "." + LoadResString(304);
    return m_pRequests && Decide(*m_pRequests, COverwriteTableRequest(file), m_told) == OverwriteTable::Replace ? 1 : 0;
}

// Hands each notice over once. m_told is reset by hand because a moved-from object need not be
// empty.
CUserResult CTableConverter::TakeNotices()
{
    CUserResult told = std::move(m_told);
    m_told = CUserResult();
    return told;
}

// Mode 2 rebuilds the table that exists; other modes make a new one and ask before replacing a
// table that can be opened. Returns 1 on success, 0 on a refusal or a failure.
int CTableConverter::CreateTable(const char* folder, int mode)
{
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    Tag4info tags(code);
    BuildFieldAndTagLists(fields, tags);
    if (folder && *folder) SetFolder(folder);
    // The rebuilt table is made beside the old one under a name of its own.
    CString path = mode == 2 ? TablePath() + "TempTbl" : TablePath();
    if (mode != 2 && TableExists() && !ConfirmOverwrite()) return 0;
    // Clears what an interrupted rebuild may have left under the temporary name.
    if (mode == 2) RemoveTableFiles(path);
    // Safety is off only for this one call, so that the library creates the table over existing
    // files. The object is shared, so the old setting must come back before any return.
    int savedSafety = code.safety;
    code.safety = 0;
    m_table = TableCreate(code, path, fields, tags.numTags() ? &tags : nullptr);
    code.safety = savedSafety;
    if (!m_table || code.errorCode < 0) {
        m_table = nullptr;
        return 0;
    }
    // The new table is still open in m_table, and RestructureFrom needs it so; it also closes it.
    if (mode == 2) return RestructureFrom(path, TablePath());
    TableClose(m_table);
    m_table = nullptr;
    return 1;
}

// Copies the old table's records into the new one open in m_table, then swaps the files. The swap
// comes last and only after a full copy, so a failure while copying does not cost the old table.
int CTableConverter::RestructureFrom(const char* newPath, const char* oldPath)
{
    Code4& code = GetSharedCode4();
    // A script's change made while the records are copied would be lost with the old file.
    TableFileLock hold;
    Data4* source = ShareTableForRebuild(oldPath, hold) ? TableOpen(code, oldPath) : nullptr;
    if (!source || !m_table) {
        if (m_table) TableClose(m_table);
        m_table = nullptr;
        return 0;
    }
    const int newFields = TableFieldCount(m_table);
    bool complete = true;
    // Nobody else has the new table yet: one lock for the whole copy.
    TableBatch batch(m_table);
    for (int rc = TableTop(source); rc == 0 && !TableEof(source); rc = TableSkip(source, 1)) {
        TableAppendStart(m_table, 0);
        TableBlank(m_table);
        for (int j = 1; j <= newFields; ++j) {
            Field4* target = TableField(m_table, j);
            auto entry = m_fieldNames.find(CString(FieldName(target)).Trim());
            if (entry == m_fieldNames.end()) continue;
            // The source is found by name, not by position, so fields may have been moved or
            // renamed. One without a source keeps the blank that TableBlank gave it.
            int oldNumber = TableFieldNumber(source, entry->second);
            if (oldNumber <= 0) continue;
            Field4* from = TableField(source, oldNumber);
            // Memo texts move with their records: the old memo file goes with the old table.
            if (FieldType(from) == 'M' || FieldType(target) == 'M') {
                CString text =
                    FieldType(from) == 'M' ? CString(Field4memo(*from).text()) : StoredFieldText(from).TrimRight();
                if (FieldType(target) == 'M')
                    Field4memo(*target).assign(text.view());
                else
                    target->assign(text.view());
                continue;
            }
            // Copies stored bytes, and the narrower width bounds the read: going from 20 to 10
            // takes the first 10, while going from 10 to 20 must not read past the source field.
            int width = std::min(FieldLength(target), FieldLength(from));
            target->assign(std::string_view(FieldData(from), static_cast<size_t>(width)));
        }
        // Deleted records are copied with their mark rather than dropped, which also keeps the two
        // record counts comparable below.
        if (TableIsDeleted(source)) TableDelete(m_table);
        if (TableAppend(m_table) != 0) complete = false;
    }
    if (batch.End() < 0) complete = false;
    // Both counts must be taken before the tables are closed.
    long newCount = TableRecordCount(m_table);
    long oldCount = TableRecordCount(source);
    if (LibraryFlushAll(code) < 0) complete = false;
    TableClose(m_table);
    TableClose(source);
    m_table = nullptr;
    // The tests run from left to right, so the files are swapped only when every step succeeded
    // and the counts agree. Both tables are closed by now, while the lock on the old one is passed
    // on to the swap.
    if (!complete || newCount != oldCount || !ReplaceTableFiles(newPath, oldPath, nullptr, &hold)) {
        m_told.Tell(LoadResString(61474));
        return 0;
    }
    return 1;
}

// Returns 1 once the records have been gone through, even when values were cut or refused; m_notes
// tells about those. A recordset at BOF gives 0 without a notice, a table that cannot be opened
// gives 0 with one.
int CTableConverter::CopyRecordsFromRecordset(CFldContent& recordset)
{
    m_notes.clear();
    if (recordset.IsBOF()) return 0;
    Code4& code = GetSharedCode4();
    m_table = TableOpen(code, TablePath());
    if (code.errorCode < 0 || !m_table) {
        m_table = nullptr;
        m_told.Tell(LoadResString(61472));
        return 0;
    }
    // Each column goes to the field its companion names, when the table has one.
    const size_t columns = recordset.m_columnNames.size();
    std::vector<Field4*> targets(columns, nullptr);
    for (size_t c = 0; c < columns; ++c) {
        // A reference, so emptying it below records in the recordset itself that this column has
        // no field in the table.
        CString& companion = recordset.m_companions[recordset.m_columnNames[c]];
        int number = companion.IsEmpty() ? 0 : TableFieldNumber(m_table, companion);
        if (number <= 0)
            companion.Empty();
        else
            targets[c] = TableField(m_table, number);
    }
    long row = 0;
    TableBatch batch(m_table);
    for (recordset.MoveFirst(); !recordset.IsEOF(); recordset.MoveNext()) {
        ++row;
        if (columns == 0) continue;
        TableAppendStart(m_table, 0);
        TableBlank(m_table);
        for (size_t c = 0; c < columns; ++c) {
            Field4* field = targets[c];
            if (!field) continue;
            CString value = recordset.m_values[c];
            bool isNull = recordset.m_nulls[c];
            bool number = FieldType(field) == 'N' || recordset.m_typeNames[c].CompareNoCase("Number") == 0;
            // The decimals are cut, not rounded: 12.75 gives 12, and both .5 and an empty text
            // give 0. A NULL is left out of this so that it stays blank instead of becoming 0.
            if (number && FieldType(field) != 'M' && !isNull && FieldDecimals(field) == 0) {
                // Whole numbers take the text before the decimal point.
                CString whole = value;
                int dot = whole.Find('.');
                if (dot >= 0) whole = whole.Left(dot);
                whole.Trim();
                if (whole.IsEmpty() || whole == "-" || whole == "+") whole = "0";
                value = whole;
            }
            int sqlType = recordset.m_sqlTypes[c];
            bool asDate = sqlType == SQL_TYPE_DATE || sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_DATE ||
                          sqlType == SQL_TIMESTAMP;
            // Done before storing, so that the width check counts only the characters that are
            // kept.
            const bool hadNul = DropNulCharacters(value);
            // A date column is turned into YYYYMMDD only for a field of width 8. A wider character
            // field gets the text as the recordset gave it, while a date field is converted in any
            // case.
            ImportValueFit fit = StoreImportValue(field, value, isNull, asDate && FieldLength(field) == 8);
            NoteStoredValue(m_notes, recordset.m_columnNames[c], field, fit, hadNul, row, value);
        }
        TableAppend(m_table);
    }
    // The batch works on m_table, so it is ended before the table is closed.
    batch.End();
    TableClose(m_table);
    m_table = nullptr;
    return 1;
}
