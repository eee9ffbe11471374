#pragma once
// The .dbf header: what it holds, how it is checked when read and how it is written.
// Tables are written in the FoxPro 2.x form (version 0x03, or 0xF5 with a .fpt memo file);
// dBase III/IV and Visual FoxPro headers are read as far as their field types allow.

#include <cstdint>
#include <string>
#include <vector>

struct DbfField
{
    std::string name; // upper case as stored, at most 10 characters
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0; // from the start of the record (the delete flag is byte 0)
};

struct DbfHeader
{
    unsigned char version = 0x03;
    int year = 0, month = 0, day = 0; // last update
    uint32_t recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    unsigned char tableFlags = 0; // bit 0: a structural .cdx belongs to the table
    unsigned char codePage = 0x03;
    std::vector<DbfField> fields;

    // Memo fields keep their text in a .fpt file (FoxPro family) rather than in .dbt.
    bool HasFptMemo() const;
    bool HasMemoFields() const;
    bool IsMemoField(const DbfField& f) const;
    int FieldIndex(std::string_view name) const; // no regard to case; -1 when absent
};

enum : unsigned char { kDbfFlagStructuralCdx = 0x01 };

// Checks and parses the fixed part (32 bytes) and the field descriptors. `bytes` holds the start
// of the file (at least the header length when the file has it); fileSize is the whole file's.
// Returns false with a readable reason for anything that could make a later read go out of
// bounds or misread the records.
bool ParseDbfHeader(const unsigned char* bytes, size_t available, long long fileSize, DbfHeader& out,
                    std::string& error);

// The bytes of a FoxPro 2.x header for the given fields (offsets and lengths are computed here).
std::string BuildDbfHeader(DbfHeader& header);

// Validates a field list for a new table and fixes widths that the type implies (D 8, L 1,
// M 10). Returns an empty text when the list is usable, else the reason.
std::string CheckNewFields(std::vector<DbfField>& fields);

// Today's date for the last-update bytes.
void StampToday(DbfHeader& header);
