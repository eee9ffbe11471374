/*
 * Keeps one table open with a current record and holds two texts per field, saved and current, so
 * that an edit can be compared, checked and written as a whole. Opening describes the fields and
 * then shows the first record, or starts a new one in an empty table; each move reloads both texts
 * and a byte snapshot of the record. An update turns the current texts into pending values, checks
 * them all, and only then fills the record buffer and writes it. Deleting only marks a record;
 * packing removes it, and closing packs when marks were made. Fields are numbered from 1, as the
 * table's columns are, and element 0 of the field array is unused.
 */
#include "data/RecordEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "data/FieldHash.h"
#include "data/RecordValues.h"
#include "data/TableFunctions.h"
#include "platform/core/CodePage.h"
#include "platform/core/NumberText.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/dbase/DbfHeader.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableLibrary.h"

namespace {

// The default clock. localtime_r fills the caller's own struct, so the result does not depend on
// the static buffer that localtime shares.
std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The default random source, seeded once, on the first call. The result lies between 0 and 32767;
// it must not be negative, because the time stamp takes the first character of its text as a
// digit.
int TimeSeededRandom()
{
    static std::minstd_rand generator(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<int>(generator() % 32768);
}

// A field whose text is a number: a numeric column, or one the dictionary calls Number or
// Currency.
bool IsNumberField(const CRecordField& field)
{
    return field.cType == 'N' || field.cType == 'F' || field.nKind == kFieldNumber || field.nKind == kFieldCurrency;
}

// Tests the shape only: 20261345 passes here and is turned down by the calendar check. That check
// relies on this one, so that atoi sees nothing but digits.
bool IsEightDigits(const CString& text)
{
    if (text.GetLength() != 8) return false;
    for (char c : text.view())
        if (c < '0' || c > '9') return false;
    return true;
}

// A stored YYYYMMDD that names a day of the calendar: 13/45/2026 typed would otherwise be
// stored as 20261345, which no reader takes for a date.
bool IsCalendarDate(const CString& text)
{
    if (!IsEightDigits(text)) return false;
    const int year = std::atoi(text.Left(4));
    const int month = std::atoi(text.Mid(4, 2));
    const int day = std::atoi(text.Mid(6, 2));
    if (month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when 400 divides them: 2000 is one, 1900 is not. So
    // 20240229 is accepted (28 + 1 days) and 20230229 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month was checked to be 1 to 12 above, which keeps this index inside the table.
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

// Without hooks from the caller the editor points at its own default member, which is one reason
// it cannot be copied. Hooks that are passed in are not owned and must outlive the editor.
CRecordEditor::CRecordEditor(Code4& code, CRecordEditorHooks* hooks)
    : m_code(&code), m_hooks(hooks ? hooks : &m_defaultHooks), m_clock(LocalNow), m_random(TimeSeededRandom)
{
}

// Closes without packing, so deletion marks stay in the table. Call Close first when marked
// records are to go or when a failed pack must be reported.
CRecordEditor::~CRecordEditor()
{
    if (m_table) TableClose(m_table);
}

bool CRecordEditor::Open(const CString& tablePath, const CString& tableName, const CString& dbFolder, CString* why,
                         std::vector<CString>* warnings)
{
    if (tablePath.IsEmpty()) {
        if (why) *why = "No table was chosen.";
        return false;
    }
    // The clock is read once, so the century and the default date come from the same moment.
    const std::tm now = m_clock();
    m_strCentury = CenturyOfYear(now.tm_year + 1900);
    // Cleared first, so that a code found after a failed open belongs to this open and not to an
    // earlier call.
    m_code->errorCode = 0;
    m_table = TableOpen(*m_code, tablePath);
    if (!m_table) {
        if (why) *why = LibraryErrorText(*m_code, m_code->errorCode ? m_code->errorCode : e4open);
        return false;
    }
    m_strTablePath = tablePath;
    m_strTableName = tableName;
    m_strCaption = "Table " + FileNameOf(tablePath);
    const int dot = m_strCaption.ReverseFind('.');
    // "Table " takes positions 0 to 5, so a dot beyond position 6 has at least one character of
    // the file name before it. "Table orders.dbf" has its dot at 12 and becomes "Table orders"; a
    // name that begins with its only dot is kept whole.
    if (dot > 6) m_strCaption = m_strCaption.Left(dot);
    char today[40];
    std::snprintf(today, sizeof today, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    // Remembers where this call's warnings begin. If the caller's list already holds two texts,
    // the next-number warning goes in at index 2, ahead of those from the field descriptions but
    // behind the caller's own.
    const size_t warningsBefore = warnings ? warnings->size() : 0;
    m_fields = DescribeTableFields(m_table, tablePath, dbFolder, today, m_hooks, warnings);
    // A next number that cannot be read was always told first, while the table opened.
    const CUserResult told = SettleSystemFields();
    if (warnings) {
        const std::vector<CString> texts = told.Texts();
        warnings->insert(warnings->begin() + static_cast<long>(warningsBefore), texts.begin(), texts.end());
    }
    m_nRecordCount = TableRecordCount(m_table);
    // An empty table has no record to show, so the editor goes straight into new-record mode.
    if (m_nRecordCount > 0)
        First();
    else
        New();
    return true;
}

// The table is closed even when the pack fails: false means closed with its marked records still
// in it, not still open. A second call finds no table and returns true.
bool CRecordEditor::Close(CString* why)
{
    if (!m_table) return true;
    bool ok = true;
    if (m_bMarked) {
        RecordResult packed = Pack();
        if (!packed.ok()) {
            ok = false;
            if (why) *why = packed.message;
        }
    }
    TableClose(m_table);
    // Keeps the destructor from closing the same table again.
    m_table = nullptr;
    return ok;
}

// Decides how new records get their key, and needs m_fields to be filled. A system field ID in
// first place alone gives automatic numbers; ID followed by a system field DATETIME gives time
// stamps instead; DATETIME without ID gives neither. The two flags are therefore never both set.
CUserResult CRecordEditor::SettleSystemFields()
{
    CUserResult told;
    auto isSystem = [this](int i, const char* name) {
        return FieldCount() >= i && m_fields[static_cast<size_t>(i)].bSystem &&
               m_fields[static_cast<size_t>(i)].strFieldName.CompareNoCase(name) == 0;
    };
    m_bAutoNumber = isSystem(1, "ID");
    m_bTimestamp = isSystem(2, "DATETIME");
    if (!m_bAutoNumber) {
        m_bTimestamp = false;
    } else if (m_bTimestamp) {
        m_bAutoNumber = false;
    } else {
        m_dNextNumber = GetHighestFieldValue(m_strTablePath, "ID", told);
    }
    return told;
}

// Returns a reference, so text supplied by a hook must stay alive while the caller uses it. The
// index is not checked here; callers keep it between 1 and FieldCount().
const CString& CRecordEditor::GetCheckedValue(int i) const
{
    const CString* value = m_hooks->GetCheckedValue(i);
    return value ? *value : m_fields[static_cast<size_t>(i)].strValue;
}

// Asks about the record the table stands on. In new-record mode that is still the earlier record,
// whose mark must not be shown for the new one, hence the test of m_bNewRecord.
bool CRecordEditor::IsDeleted() const
{
    return m_table && !m_bNewRecord && m_nRecordNumber >= 1 && TableIsDeleted(m_table) == 1;
}

bool CRecordEditor::GoTo(long recno)
{
    if (!m_table || recno < 1 || recno > m_nRecordCount) return false;
    // The move comes before any change of state, so a failed one leaves the number and the texts
    // of the record shown before.
    if (TableGo(m_table, recno) < 0) return false;
    m_bNewRecord = false;
    m_nRecordNumber = TableRecordNumber(m_table);
    ShowCurrentRecord();
    return true;
}

bool CRecordEditor::First()
{
    if (m_nRecordCount <= 0) return false;
    TableTop(m_table);
    m_bNewRecord = false;
    m_nRecordNumber = TableRecordNumber(m_table);
    ShowCurrentRecord();
    return true;
}

bool CRecordEditor::Last()
{
    if (m_nRecordCount <= 0) return false;
    TableBottom(m_table);
    m_bNewRecord = false;
    m_nRecordNumber = TableRecordNumber(m_table);
    ShowCurrentRecord();
    return true;
}

bool CRecordEditor::Next()
{
    // Not possible in new-record mode: the new record has to be stored or cancelled first.
    if (m_bNewRecord || m_nRecordNumber >= m_nRecordCount || m_nRecordCount < 1) return false;
    // A skip can run past the end; going to the last record keeps a real record current for the
    // reading that follows.
    if (TableSkip(m_table, 1) == r4eof) TableBottom(m_table);
    m_nRecordNumber = TableRecordNumber(m_table);
    ShowCurrentRecord();
    return true;
}

bool CRecordEditor::Previous()
{
    if (m_bNewRecord || m_nRecordNumber < 2 || m_nRecordCount < 1) return false;
    // The same guard at the other end: a skip before the first record is brought back to it.
    if (TableSkip(m_table, -1) == r4bof) TableTop(m_table);
    m_nRecordNumber = TableRecordNumber(m_table);
    ShowCurrentRecord();
    return true;
}

// Sets both texts of each field from the table's current record, so typed text is lost and
// HasChanges() is false afterwards. Callers position the table first.
void CRecordEditor::ShowCurrentRecord()
{
    for (int i = 1; i <= FieldCount(); ++i) {
        CRecordField& field = m_fields[static_cast<size_t>(i)];
        Field4* f = TableField(m_table, i);
        CString text;
        if (field.cType == 'M') {
            // Memo text has no fixed width and is read through its own accessor; trailing blanks
            // are dropped so that they do not show up in the form.
            text = CString(Field4memo(*f).text());
            text.TrimRight();
        } else {
            text = DisplayTextOfStored(field, StoredFieldText(f), f->isTrue(), GetCheckedValue(i), m_strCentury);
        }
        field.strSaved = text;
        field.strCurrent = text;
    }
    SnapshotRecord();
}

// Copies the raw record as it was when shown. RecordChangedElsewhere() compares against these
// bytes, so the copy must be renewed whenever another record is shown.
void CRecordEditor::SnapshotRecord()
{
    const size_t length = static_cast<size_t>(m_table->header().recordLength);
    m_snapshot.assign(m_table->recordBuffer(), m_table->recordBuffer() + length);
}

// Reads the record from the table again into a separate buffer, leaving the editor's own record
// buffer alone. A record that no longer exists or cannot be read counts as changed: with record 10
// shown and 8 left in the table, the answer is true without a read.
bool CRecordEditor::RecordChangedElsewhere()
{
    std::vector<unsigned char> now(m_snapshot.size());
    if (m_nRecordNumber > TableRecordCount(m_table)) return true;
    if (m_table->shared().ReadRecords(static_cast<uint32_t>(m_nRecordNumber), 1, now.data()) != 1) return true;
    return now != m_snapshot;
}

// Leaves the table position and m_nRecordNumber as they are, so that CancelNew() can go back to
// the record shown before. Saved and current texts start equal, so an untouched new record reports
// no changes.
void CRecordEditor::New()
{
    m_bNewRecord = true;
    for (int i = 1; i <= FieldCount(); ++i) {
        CRecordField& field = m_fields[static_cast<size_t>(i)];
        CString value = GetCheckedValue(i);
        // An empty text stands for an unticked box, so the checked text is the default only when
        // the box starts ticked.
        if (field.nKind == kFieldCheckBox) value = field.bInitiallyChecked ? value : CString();
        if (field.nKind == kFieldDate) value = FormatFieldText(field, value, m_strCentury);
        field.strSaved = value;
        field.strCurrent = value;
    }
}

void CRecordEditor::CancelNew()
{
    if (!m_bNewRecord) return;
    m_bNewRecord = false;
    if (m_nRecordCount > 0) {
        // The number may be 0 or lie beyond the end by now: 12 with 9 records left becomes 9. If
        // that move fails, the first record is shown.
        if (!GoTo(std::clamp(m_nRecordNumber, 1L, m_nRecordCount))) First();
    } else {
        // With no record to return to, the editor goes back into new-record mode with fresh
        // defaults.
        New();
    }
}

// Only the current text changes; the saved one stays as the reference for HasChanges() and for the
// checks before a store. An index out of range is ignored.
void CRecordEditor::SetFieldText(int i, const CString& text)
{
    if (i < 1 || i > FieldCount()) return;
    CRecordField& field = m_fields[static_cast<size_t>(i)];
    field.strCurrent = FormatFieldText(field, text, m_strCentury);
}

// Works on the caller's text and leaves the field itself unchanged. An index out of range counts
// as acceptable.
int CRecordEditor::ValidateText(CString& text, int i) const
{
    if (i < 1 || i > FieldCount()) return 1;
    return ValidateFieldText(text, m_fields[static_cast<size_t>(i)], m_strCentury);
}

bool CRecordEditor::HasChanges() const
{
    for (int i = 1; i <= FieldCount(); ++i)
        if (m_fields[static_cast<size_t>(i)].strSaved != m_fields[static_cast<size_t>(i)].strCurrent) return true;
    return false;
}

// Applies to the users table only: USERID is kept where the saved text is admin, STATUS in every
// row. CheckFits() and StoreFieldsInRecord() both ask here, so a protected field is neither
// checked nor written. The typed value plays no part in the answer.
int CRecordEditor::IsProtectedUserField(const CString& name, const CString&, const CString& saved) const
{
    if (m_strTableName.CompareNoCase("USERS") != 0) return 0;
    if (name.CompareNoCase("USERID") == 0 && saved.CompareNoCase("admin") == 0) return 1;
    if (name.CompareNoCase("STATUS") == 0) return 1;
    return 0;
}

// Looks at the saved text, so typing another USERID over admin does not make the row deletable.
int CRecordEditor::IsProtectedUserRecord() const
{
    if (m_strTableName.CompareNoCase("USERS") != 0) return 0;
    for (int i = 1; i <= FieldCount(); ++i) {
        const CRecordField& field = m_fields[static_cast<size_t>(i)];
        if (field.strFieldName.CompareNoCase("USERID") == 0 && field.strSaved.CompareNoCase("admin") == 0) return 1;
    }
    return 0;
}

// Works out what each field will store without touching the current texts, so a refused update
// leaves the form as typed. Generated keys are put in last and replace anything typed in those
// fields.
std::vector<CString> CRecordEditor::ValuesToStore()
{
    std::vector<CString> values(m_fields.size());
    std::tm now{};
    CString stamp;
    if (m_bNewRecord && m_bTimestamp) {
        // One reading serves both stamped fields, so they cannot differ by a second. 5 March 2026,
        // 14:07:09 gives 20260305140709.
        now = m_clock();
        stamp.Format("%04d%02d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                     now.tm_min, now.tm_sec);
    }
    for (int i = 1; i <= FieldCount(); ++i) {
        const CRecordField& field = m_fields[static_cast<size_t>(i)];
        CString value = field.strCurrent;
        // The users table's passwords are checked by the logon page: they are stored as its salted
        // slow hash, never as typed (nor as the short hash of other password fields).
        const bool userPassword = m_strTableName.CompareNoCase("USERS") == 0 &&
                                  (field.strFieldName.CompareNoCase("PASSWORD") == 0 || field.nKind == kFieldPassword);
        if (userPassword) {
            // Hashed from the characters typed (their UTF-8), as the logon page hashes what a
            // browser sends; the record's text is the table's Windows-1252.
            if (value != field.strSaved && !value.IsEmpty() && !IsPasswordHash(value.view()))
                value = CString(PasswordHash(Utf8From1252(value.view())).c_str());
        } else
            switch (field.nKind) {
            case kFieldPassword:
                // Exactly the stored hash is the unchanged password; any other text, also one
                // that differs only in case, is a new password.
                if (value != field.strSaved && !value.IsEmpty()) value = HashedPassword(value);
                break;
            case kFieldDate: value = StoredDateOfShown(value, m_strCentury); break;
            // Whatever non-empty text the box holds, the field's own checked text is stored; empty
            // stays empty for an unticked box.
            case kFieldCheckBox: value = value.IsEmpty() ? value : field.strValue; break;
            default: break;
            }
        // A number typed with the user's decimal comma is stored with the point; one that is
        // no number stays as typed, for the check before the store to refuse with its text.
        if (IsNumberField(field)) StoredNumberText(value, value);
        // Writes the double without decimals or exponent: 42.0 is stored as 42.
        if (m_bNewRecord && i == 1 && m_bAutoNumber) value.Format("%.0f", m_dNextNumber);
        if (m_bNewRecord && m_bTimestamp && (i == 1 || i == 2)) {
            value = stamp;
            if (i == 1) {
                CString number;
                number.Format("%d", m_random());
                // The first and last digit of the random number lengthen the key to 16 characters:
                // 2718 adds 28, and a single digit such as 7 adds 77. DATETIME gets the bare stamp
                // of 14.
                value += number.Left(1) + number.Right(1);
            }
        }
        values[static_cast<size_t>(i)] = value;
    }
    return values;
}

// Checks the pending values, so ValuesToStore() must have run. The first value that does not fit
// ends the check, and as nothing has been put in the record buffer yet, the record is taken or
// refused as a whole.
RecordResult CRecordEditor::CheckFits() const
{
    RecordResult result;
    for (int i = 1; i <= FieldCount(); ++i) {
        const CRecordField& field = m_fields[static_cast<size_t>(i)];
        if (IsProtectedUserField(field.strFieldName, m_pendingValues[static_cast<size_t>(i)], field.strSaved)) continue;
        CString value = m_pendingValues[static_cast<size_t>(i)];
        CString trimmed = value;
        trimmed.Trim();
        CString why;
        switch (field.cType) {
        case 'C':
            // Measures the value to be stored: for a hashed password the hash has to fit the
            // column, not the word typed.
            if (value.GetLength() > field.nFieldLength)
                why.Format("\"%s\" holds at most %d characters; the text typed has %d.", field.strLabel.c_str(),
                           field.nFieldLength, value.GetLength());
            break;
        case 'N':
        case 'F': {
            // An empty number is allowed and skips the checks below.
            if (trimmed.IsEmpty()) break;
            if (!StoredNumberText(trimmed, trimmed)) {
                why = NotANumberMessage(field.strLabel, field.strCurrent);
                break;
            }
            // Refuses surplus decimals instead of rounding them: 1.234 has three, too many for a
            // field with two.
            if (UserNumberDecimals(trimmed) > field.nFieldDecimals) {
                why.Format("\"%s\" takes at most %d decimals; \"%s\" has more.", field.strLabel.c_str(),
                           field.nFieldDecimals, field.strCurrent.c_str());
                break;
            }
            char buffer[400];
            int n = std::snprintf(buffer, sizeof buffer, "%.*f", field.nFieldDecimals, std::strtod(trimmed, nullptr));
            // Refused only when both the text and its formatted form are too wide. In a field of 5
            // with 2 decimals, 1234.5 (6 characters, 7 as 1234.50) is refused, while 0012.5 passes
            // because 12.50 takes 5. snprintf returns the full length even if the buffer were too
            // short, so the comparison holds for huge numbers as well.
            if (trimmed.GetLength() > field.nFieldLength && n > field.nFieldLength)
                why.Format("The number in \"%s\" is too wide for the field (%d characters with %d decimals).",
                           field.strLabel.c_str(), field.nFieldLength, field.nFieldDecimals);
            break;
        }
        case 'D':
            // Tests the form of the stored date only, and a blank date is allowed. Whether the day
            // exists is tested after the switch, for changed fields.
            if (!trimmed.IsEmpty() && !IsEightDigits(trimmed))
                why.Format("\"%s\" is not a date; please type it as MM/DD/YYYY.", field.strLabel.c_str());
            break;
        default:
            if (IsNumberField(field) && !trimmed.IsEmpty() && !StoredNumberText(trimmed, trimmed))
                why = NotANumberMessage(field.strLabel, field.strCurrent);
            break;
        }
        // A date typed must be a day of the calendar, also one kept in a text field (the
        // dictionary's "Date"); a value the record already held is not held against an edit of
        // another field.
        if (why.IsEmpty() && (field.nKind == kFieldDate || field.cType == 'D') && field.strCurrent != field.strSaved &&
            !trimmed.IsEmpty() && !IsCalendarDate(trimmed))
            why.Format("\"%s\" is not a date; please type it as MM/DD/YYYY.", field.strLabel.c_str());
        if (!why.IsEmpty()) {
            // kRefused tells the caller that a value was turned down before the table was touched;
            // kFailed is for errors from the library.
            result.kind = RecordResult::kRefused;
            result.message = why + "\nThe record was not changed.";
            return result;
        }
    }
    return result;
}

// Fills the record buffer only; writing it is up to Update(). After a failure some fields may
// already be in the buffer, so the caller must abandon the append or reload the record.
RecordResult CRecordEditor::StoreFieldsInRecord()
{
    const bool products = TableAlias(m_table).CompareNoCase("st_products") == 0;
    for (int i = 1; i <= FieldCount(); ++i) {
        const CRecordField& field = m_fields[static_cast<size_t>(i)];
        const CString& value = m_pendingValues[static_cast<size_t>(i)];
        if (!IsProtectedUserField(field.strFieldName, value, field.strSaved)) {
            Field4* f = TableField(m_table, i);
            int rc = field.cType == 'M' ? Field4memo(*f).assign(value.view()) : f->assign(value.view());
            if (rc < 0) {
                RecordResult result;
                result.kind = RecordResult::kFailed;
                result.message.Format("\"%s\" cannot be stored: %s\nThe record was not changed.",
                                      field.strLabel.c_str(), LibraryReason(rc).c_str());
                return result;
            }
        }
        // The hook is told while the values are still in the buffer, so the write that follows can
        // still fail.
        if (products) m_hooks->OnProductFieldSaved(field.strFieldName, value);
    }
    return RecordResult();
}

// A duplicate key gets a sentence in the user's terms; other codes use the library's own text.
CString CRecordEditor::LibraryReason(int rc) const
{
    if (rc == r4unique) return "Another record already has this value in a field whose values must differ.";
    return LibraryErrorText(*m_code, rc);
}

void CRecordEditor::CommitFieldTexts()
{
    for (size_t i = 1; i < m_fields.size(); ++i)
        m_fields[i].strSaved = m_fields[i].strCurrent;
}

RecordResult CRecordEditor::Update(bool overwrite)
{
    RecordResult result;
    if (!m_table) {
        result.kind = RecordResult::kFailed;
        result.message = "No table is open.";
        return result;
    }
    // Worked out afresh on each call, because the stamp and the hashes depend on the moment and on
    // the texts now typed. The check and the store then read this same set.
    m_pendingValues = ValuesToStore();
    result = CheckFits();
    if (!result.ok()) return result;
    if (m_bNewRecord) {
        const long before = m_nRecordNumber;
        TableAppendStart(m_table, 0);
        // Blanks the buffer, so that a protected field, which is skipped by the store, does not
        // carry over contents from the previous record.
        TableBlank(m_table);
        result = StoreFieldsInRecord();
        int rc = result.ok() ? TableAppend(m_table) : 0;
        if (!result.ok() || rc != 0) {
            // The unfinished append is abandoned by moving; the table is as it was.
            if (!result.ok())
                TableTop(m_table);
            else
                result = {RecordResult::kFailed, LibraryReason(rc) + "\nThe record was not added."};
            m_nRecordCount = TableRecordCount(m_table);
            // Puts the table back on the record it stood on. New-record mode and the typed texts
            // stay, so the user can correct them and try again.
            if (before >= 1 && before <= m_nRecordCount) TableGo(m_table, before);
            return result;
        }
        rc = TableFlush(m_table);
        if (rc < 0) return {RecordResult::kFailed, LibraryReason(rc)};
        // Reached only after a successful append and flush, so a number is not used up by a failed
        // attempt.
        if (m_bAutoNumber) m_dNextNumber += 1.0;
        m_bNewRecord = false;
        m_nRecordCount = TableRecordCount(m_table);
        // Reads the texts back from the table, which brings the generated key and the hashed
        // password into the fields.
        Last();
        return result;
    }
    if (m_nRecordNumber < 1 || m_nRecordNumber > m_nRecordCount) {
        return {RecordResult::kFailed, "There is no record to write."};
    }
    // Must come before the store and before ShowCurrentRecord(), which replaces the snapshot used
    // for the comparison.
    if (!overwrite && RecordChangedElsewhere()) {
        return {RecordResult::kConflict, "This record was changed elsewhere after it was shown here."};
    }
    int rc = TableGo(m_table, m_nRecordNumber);
    if (rc != 0) return {RecordResult::kFailed, LibraryReason(rc)};
    result = StoreFieldsInRecord();
    rc = result.ok() ? TableWriteRecord(m_table, m_nRecordNumber, 0) : 0;
    if (!result.ok() || rc != 0) {
        // The buffer (and any memo text waiting to be written) goes back to the stored record,
        // so that no later move writes what was typed.
        m_table->load(m_nRecordNumber);
        // A field that could not be stored has already set its own message; only a failed write
        // needs one here.
        if (result.ok()) result = {RecordResult::kFailed, LibraryReason(rc) + "\nThe record was not changed."};
        return result;
    }
    TableFlush(m_table);
    // The texts as stored (a hashed password, a completed date) become the saved ones.
    for (int i = 1; i <= FieldCount(); ++i) {
        CRecordField& field = m_fields[static_cast<size_t>(i)];
        if (field.nKind == kFieldPassword) field.strCurrent = m_pendingValues[static_cast<size_t>(i)];
    }
    CommitFieldTexts();
    ShowCurrentRecord();
    return result;
}

RecordResult CRecordEditor::Delete()
{
    if (IsProtectedUserRecord()) return {RecordResult::kRefused, "This record is not allowed to be deleted."};
    // The hook is asked last, when there is a stored record to delete. This refusal carries no
    // message, unlike the one for the protected row.
    if (m_bNewRecord || m_nRecordNumber < 1 || m_nRecordNumber > m_nRecordCount || !m_hooks->CanDeleteRecord())
        return {RecordResult::kRefused, CString()};
    TableGo(m_table, m_nRecordNumber);
    TableDelete(m_table);
    int rc = TableFlush(m_table);
    if (rc < 0) {
        // Reloads the stored record, so that the mark does not linger in the buffer and get
        // written by a later move.
        m_table->load(m_nRecordNumber);
        return {RecordResult::kFailed, LibraryReason(rc)};
    }
    // Makes Close() pack the table.
    m_bMarked = true;
    ShowCurrentRecord();
    return RecordResult();
}

// Takes the mark off the current record. m_bMarked stays set, because other records may still be
// marked.
RecordResult CRecordEditor::Recall()
{
    if (m_bNewRecord || m_nRecordNumber < 1 || m_nRecordNumber > m_nRecordCount) return {RecordResult::kRefused, ""};
    TableGo(m_table, m_nRecordNumber);
    TableRecall(m_table);
    int rc = TableFlush(m_table);
    if (rc < 0) return {RecordResult::kFailed, LibraryReason(rc)};
    ShowCurrentRecord();
    return RecordResult();
}

// Packing renumbers the records that remain, so the count is taken again and the position settled
// anew, also after a failed pack. Typed texts are lost, since a record is reloaded or a new one
// begun.
RecordResult CRecordEditor::Pack()
{
    RecordResult result;
    const int rc = TablePack(m_table);
    if (rc < 0) {
        result = {RecordResult::kFailed, "Can not physically delete records.\n" + LibraryReason(rc)};
    } else {
        m_bMarked = false;
    }
    m_nRecordCount = TableRecordCount(m_table);
    if (m_nRecordCount > 0) {
        // With record 10 of 10 shown and three removed, the number is brought down to 7.
        GoTo(std::clamp(m_nRecordNumber, 1L, m_nRecordCount));
    } else {
        // No record is left: 0 matches none, and the form offers a new record.
        m_nRecordNumber = 0;
        New();
    }
    return result;
}

CString CRecordEditor::StatusText() const
{
    if (m_bNewRecord) return "Record: New";
    CString text;
    text.Format("Record: %ld of %ld.", m_nRecordNumber, m_nRecordCount);
    return text;
}

CString CRecordEditor::DeletedText() const
{
    return IsDeleted() ? CString("*** Record Marked for Deletion ***") : CString();
}
