/*
 * Creates a table from a list of field specs, fills it row by row, and reads the results back
 * through the library or as raw file bytes. A test calls CreateTable, then AppendRow, which leaves
 * the table on the new record, and compares Trimmed(FieldText()) with what it stored. For checks
 * of the file itself, FileBytes loads it and Le16At and Le32At pick numbers out of it. Field
 * numbers start at 1.
 */
#pragma once
// Small helpers shared by the table engine's tests.

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/support/TestSupport.h"

struct FieldSpec
{
    const char* name;
    char type;
    int length;
    int decimals;
};

inline Data4* CreateTable(Code4& code, const CString& path, const std::vector<FieldSpec>& specs)
{
    Field4info fields(code);
    for (const auto& s : specs)
        fields.add(s.name, s.type, s.length, s.decimals);
    code.safety = 0;
    return TableCreate(code, path, fields, nullptr);
}

// Appends one record; values in field order (memo fields get their text).
inline int AppendRow(Data4* t, const std::vector<std::string>& values)
{
    TableAppendStart(t, 0);
    TableBlank(t);
    for (size_t i = 0; i < values.size(); ++i) {
        Field4* f = TableField(t, static_cast<int>(i) + 1);
        // The record holds only a memo's block number, so the text has to go through Field4memo.
        if (FieldType(f) == 'M') {
            Field4memo memo(*f);
            memo.assign(values[i]);
        } else {
            f->assign(values[i]);
        }
    }
    return TableAppend(t);
}

inline std::string FieldText(Data4* t, int number)
{
    Field4* f = TableField(t, number);
    // The next field follows without a terminator, so the length must be given.
    return std::string(FieldData(f), static_cast<size_t>(FieldLength(f)));
}

inline std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

// What a Python script (written to `folder`) prints, run with Debian's interpreter (where the dbf
// packages live); a failing script fails the test.
inline std::string PythonOutput(const CString& folder, const std::string& script)
{
    CString file = folder + "script.py";
    WriteWholeFile(file, script);
    std::string out;
    int rc = RunCommand("/usr/bin/python3 " + std::string(file.str()) + " 2>&1", &out);
    EXPECT_EQ(rc, 0) << out;
    return out;
}

inline std::string FileBytes(const CString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

inline unsigned Byte(const std::string& bytes, size_t at)
{
    // 0x100 is a value no byte can have, so reading past the end fails the comparison with any
    // expected byte.
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0x100;
}

inline unsigned Le16At(const std::string& b, size_t at)
{
    // Low byte first: the bytes 01 02 give 0x0201.
    return Byte(b, at) | Byte(b, at + 1) << 8;
}
inline unsigned long Le32At(const std::string& b, size_t at)
{
    return Le16At(b, at) | static_cast<unsigned long>(Le16At(b, at + 2)) << 16;
}
