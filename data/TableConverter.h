#pragma once
// CTableConverter: a table definition that makes itself into a dBase table and fills it. It
// creates the table with one index tag per key field, rebuilds an existing table to its new
// fields carrying the records over by field name, and appends the rows of an ODBC recordset,
// converting each value to its field. Columns are added from the type names of the source
// ("Text", "Memo", "Number", "Date/Time", "Currency", "Yes/No", "AutoNumber").
//
// Every value is fitted to its field and never spills into the next one: a text longer than its
// field is cut, a value the field cannot hold (a number too wide, a text that is no date or
// number) is left out, and either is noted (GetConversionNotes) for the caller to show.

#include <map>
#include <vector>

#include "data/TableDef.h"
#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class CFldContent;
class Data4;
class Field4;
class Field4info;
class Tag4info;

// One column to add: where, its name, width and source type name, and its key.
struct CColumnRecord
{
    int position = 0;
    CString name;
    int width = 0;
    CString typeName;
    int attribute = 0;
    int sortSource = 0;
    int keyType = 0;
};

// What storing one value gave.
enum class ImportValueFit { kStored, kCut, kRefused };

// Stores an outside value into a field of the current record. `asDate` asks for the program's
// date form (YYYYMMDD) in a text field; a date field always gets it. Numbers take the field's
// decimals, rounded. A NULL leaves the field blank.
ImportValueFit StoreImportValue(Field4* field, const CString& value, bool isNull, bool asDate);

// A date of the forms sources give (YYYY-MM-DD with or without a time, YYYYMMDD, MM/DD/YYYY) as
// YYYYMMDD; empty when the text is none of them or no real date.
CString ImportDateText(const CString& value);

// A decimal number rounded half away from zero to `decimals` places, as text ("12.5" and 2 give
// "12.50", "12.999" and 2 give "13.00"); empty when the text is no number.
CString RoundDecimalText(const CString& value, int decimals);

// The problems of one column during a copy or an import, for one message each.
struct CConversionNote
{
    CString column;
    CString field;
    int fieldWidth = 0;
    CString fieldType;
    long cut = 0;
    long refused = 0;
    long firstRefusedRow = 0;
    CString firstRefusedValue;
    long nulValues = 0; // values that held NUL characters, which were left out
};
// Leaves the NUL characters out of a source value (a table field would end the text at the
// first); true when there were any, for the conversion note.
bool DropNulCharacters(CString& value);
// Notes what became of one value of `column` stored into `field` (see StoreImportValue): values
// that held NUL characters, values cut to fit, values refused (the first of them kept with its
// row). A column without anything to tell gets no note.
void NoteStoredValue(std::vector<CConversionNote>& notes, const CString& column, Field4* field, ImportValueFit fit,
                     bool hadNul, long row, const CString& value);
// The messages of the notes, one text per column that had any.
std::vector<CString> ConversionMessages(const std::vector<CConversionNote>& notes);

// A table of the converter's name stands in the folder: whether it is replaced.
enum class OverwriteTable { Replace, Keep };
struct COverwriteTableRequest : CUserDecision<COverwriteTableRequest, OverwriteTable>
{
    explicit COverwriteTableRequest(const CString& path) : CUserDecision(OverwriteTable::Keep), file(path) {}
    CString file; // the table's file
};

class CTableConverter : public CTableDef
{
public:
    CTableConverter(const char* name, const char* folder);
    ~CTableConverter() override;
    CTableConverter(const CTableConverter&) = delete;
    // The table definition and the table handle; the name map stays.
    CTableConverter& operator=(const CTableConverter& other);

    CFieldDef& FieldAt(int i) { return GetField(i); }

    // Who decides whether an existing table is replaced; without one it never is.
    void SetRequests(CUserRequests* requests) { m_pRequests = requests; }
    // What the steps so far have to tell (records that could not be carried over, a table that
    // does not open), handed over.
    CUserResult TakeNotices();
    // Mode 2 rebuilds the existing table in the folder to the definition; any other mode
    // creates it (asking before an existing table is replaced). 1 on success.
    virtual int CreateTable(const char* folder, int mode);
    int TableExists();
    int ConfirmOverwrite();
    void BuildFieldAndTagLists(Field4info& fields, Tag4info& tags);
    int RestructureFrom(const char* newPath, const char* oldPath);
    // Appends the recordset's rows to the table; 0 for an empty recordset or a table that does
    // not open.
    int CopyRecordsFromRecordset(CFldContent& recordset);

    bool AddFieldFromColumn(const CColumnRecord& column);
    bool AddField(const char* name, int width, const char* typeName, int attribute, int sortSource, int position,
                  int keyType);
    static int TypeCodeFromName(const char* typeName);
    // The dBase letter of a definition's type code; 0 for a code that has none.
    static char TypeLetter(const CFieldDef& field);

    // New field name -> old (or source) field name.
    std::map<CString, CString> m_fieldNames;

    const std::vector<CConversionNote>& GetConversionNotes() const { return m_notes; }

private:
    CString TablePath() const;

    Data4* m_table = nullptr;
    std::vector<CConversionNote> m_notes;
    CUserRequests* m_pRequests = nullptr;
    CUserResult m_told;
};
