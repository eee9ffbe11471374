#pragma once
// The record editor without its window: one table opened for browsing, adding, changing and
// deleting records, with each field described for the form and its saved and current texts.
// The dialog asks the user and shows the texts; everything that touches the table is here.

#include <ctime>
#include <functional>
#include <vector>

#include "data/RecordFields.h"

#include "platform/core/UserPrompt.h"
class Code4;
class Data4;

// What a derived editor (the store's products dialog) changes; the defaults are the plain editor's.
class CRecordEditorHooks : public RecordFieldHooks
{
public:
    // Told about every field written while the table is the store's product table.
    virtual void OnProductFieldSaved(const CString& /*field*/, const CString& /*value*/) {}
    // Asked before a record is deleted.
    virtual int CanDeleteRecord() { return 1; }
    // A field's checked or default value; null for the field's own.
    virtual const CString* GetCheckedValue(int /*field*/) { return nullptr; }
};

// The outcome of a write or delete, with the reason shown to the user when it did not happen.
struct RecordResult
{
    enum Kind { kDone, kRefused, kFailed, kConflict };
    Kind kind = kDone;
    CString message;
    bool ok() const { return kind == kDone; }
};

class CRecordEditor
{
public:
    // `code` is the library object the table is opened on (the program's shared one).
    explicit CRecordEditor(Code4& code, CRecordEditorHooks* hooks = nullptr);
    ~CRecordEditor();
    CRecordEditor(const CRecordEditor&) = delete;
    CRecordEditor& operator=(const CRecordEditor&) = delete;

    // The local time for time stamps and the random number of a stamp's suffix (tests fix both).
    void SetClock(std::function<std::tm()> clock) { m_clock = std::move(clock); }
    void SetRandom(std::function<int()> random) { m_random = std::move(random); }

    // Opens the table at `tablePath` and describes its fields; `tableName` is the name the user
    // chose (the users-table rules test it), `dbFolder` the web's table folder. False with the
    // library's reason in `why`. Warnings (a next number that cannot be read, an option table that
    // cannot be read) go to `warnings`.
    bool Open(const CString& tablePath, const CString& tableName, const CString& dbFolder, CString* why,
              std::vector<CString>* warnings = nullptr);
    // Packs the table when records were marked for deletion, then closes it. A failed pack keeps
    // the marked records; its reason is given.
    bool Close(CString* why = nullptr);
    bool IsOpen() const { return m_table != nullptr; }
    Data4* Table() const { return m_table; }

    CRecordFieldArray& Fields() { return m_fields; }
    const CRecordFieldArray& Fields() const { return m_fields; }
    int FieldCount() const { return static_cast<int>(m_fields.size()) - 1; }
    const CString& Century() const { return m_strCentury; }
    const CString& Caption() const { return m_strCaption; }
    bool AutoNumber() const { return m_bAutoNumber; }
    bool Timestamp() const { return m_bTimestamp; }

    long RecordCount() const { return m_nRecordCount; }
    long RecordNumber() const { return m_nRecordNumber; }
    bool IsNewRecord() const { return m_bNewRecord; }
    bool IsDeleted() const;

    // Moves; false when the move is not possible (the record shown stays).
    bool First();
    bool Last();
    bool Next();
    bool Previous();
    bool GoTo(long recno);
    // Reads the current record into every field's saved and current text.
    void ShowCurrentRecord();

    // Enters new-record mode with every field's default.
    void New();
    // Leaves new-record mode and shows the current record again (the typed texts are dropped).
    void CancelNew();

    // An edit of field i: the text as the control gives it becomes the current text, normalised.
    void SetFieldText(int i, const CString& text);
    // Validates typed text for field i (rewriting it as shown); 0 when it is not acceptable.
    int ValidateText(CString& text, int i) const;
    // True when some field's current text differs from its saved text.
    bool HasChanges() const;
    // The default value of field i (a check box's checked text).
    const CString& GetCheckedValue(int i) const;

    // Appends the new record or writes the changed one. On any failure the table keeps the record
    // as it was and the typed texts stay. A record changed through another handle since it was
    // read gives kConflict unless `overwrite` is set.
    RecordResult Update(bool overwrite = false);
    // Marks the current record for deletion (recalled until the table is packed).
    RecordResult Delete();
    RecordResult Recall();
    // Packs the table now; marked records go.
    RecordResult Pack();

    // Whether the users table's row of "admin" is shown (it cannot be deleted), and whether a
    // field of the users table keeps its stored value.
    int IsProtectedUserRecord() const;
    int IsProtectedUserField(const CString& name, const CString& value, const CString& saved) const;

    CString StatusText() const;  // "Record: New" or "Record: n of m."
    CString DeletedText() const; // the deletion marker, or empty

private:
    CUserResult SettleSystemFields();
    // Checks every value against its field and stores it in the record buffer. Nothing is
    // stored when a value does not fit.
    RecordResult StoreFieldsInRecord();
    RecordResult CheckFits() const;
    std::vector<CString> ValuesToStore();
    void SnapshotRecord();
    bool RecordChangedElsewhere();
    void CommitFieldTexts();
    CString LibraryReason(int rc) const;

    Code4* m_code;
    CRecordEditorHooks* m_hooks;
    CRecordEditorHooks m_defaultHooks;
    Data4* m_table = nullptr;
    CString m_strTablePath;
    CString m_strTableName;
    CString m_strCaption;
    CString m_strCentury;
    CRecordFieldArray m_fields;
    long m_nRecordCount = 0;
    long m_nRecordNumber = 0;
    bool m_bNewRecord = false;
    bool m_bAutoNumber = false;
    bool m_bTimestamp = false;
    double m_dNextNumber = -1.0;
    bool m_bMarked = false; // records were marked for deletion since the table was opened
    std::vector<unsigned char> m_snapshot;
    std::vector<CString> m_pendingValues;
    std::function<std::tm()> m_clock;
    std::function<int()> m_random;
};
