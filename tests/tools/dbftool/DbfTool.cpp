// dbftool: a test tool over the table library, for building and inspecting tables from scripts.
//   create TABLE FIELD:TYPE:WIDTH[:DEC] ... [--tag FIELD[:unique][:desc]] ...
//   append TABLE < rows.csv     one record per CSV line, values in field order
//   list TABLE                  one CSV line per record: delete flag, then each field trimmed
//   delete TABLE RECNO | pack TABLE | zap TABLE FROM TO | info TABLE | tags TABLE

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dbase/DbfHeader.h"
#include "platform/dbase/TableLibrary.h"

namespace {

// Returns 1 so that callers can pass it on as the exit status. The text comes from the error code
// held at the time of the call.
int Fail(Code4& code, const std::string& what)
{
    std::fprintf(stderr, "dbftool: %s: %s\n", what.c_str(), LibraryErrorText(code, code.errorCode).c_str());
    return 1;
}

// Empty parts are kept: "A::5" gives "A", "" and "5", and an empty string gives one empty part, so
// parts[0] exists for every input.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(sep, start);
        // Without a further separator, pos is npos and the count becomes huge; substr cuts it at
        // the end of the string.
        parts.push_back(s.substr(start, pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

// Splits CSV text into records of values ("" quoting, line breaks inside quotes kept) and hands
// each to `take` as it is read (a large input is not held twice), until take says false.
template <class Take> void ForEachCsvRow(const std::string& text, Take take)
{
    std::vector<std::string> row;
    std::string value;
    // `any` tells a blank line, which is skipped, from a line holding just "", which is a record
    // with one empty value.
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one quote character: "a""b" is read as
                // a"b. The second one is skipped so that it does not end the quoting.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    value += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                value += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(value);
            value.clear();
            // Keeps a trailing comma meaningful: the line "a," gives two values, the second one
            // empty.
            any = true;
        } else if (c == '\r') {
            // Dropped only outside quotes, so CRLF line ends work like LF while a quoted carriage
            // return stays in its value.
            continue;
        } else if (c == '\n') {
            if (any || !value.empty()) {
                row.push_back(value);
                if (!take(row)) return;
            }
            row.clear();
            value.clear();
            any = false;
        } else {
            value += c;
            any = true;
        }
    }
    // Hands over a last line that has no line feed. The result of take does not matter here, as
    // nothing follows.
    if (any || !value.empty()) {
        row.push_back(value);
        take(row);
    }
}

std::string ReadStandardInput()
{
    std::string text;
    char buffer[1 << 16];
    // A short read is still appended; only a read of zero bytes ends the loop.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        text.append(buffer, got);
    return text;
}

// Quotes a value only if it holds a comma, quote or line break, and doubles its quotes, so
// ForEachCsvRow reads it back unchanged: a"b becomes "a""b".
std::string CsvValue(const std::string& v)
{
    if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Trailing spaces and zero bytes go, but at the front only spaces do. A field of nothing but
// padding becomes empty.
std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

// Fields and --tag options may be mixed in any order, because both lists are collected in full
// before the table is created. Malformed arguments return 2 before anything is created.
int Create(Code4& code, const std::string& table, const std::vector<std::string>& args)
{
    Field4info fields(code);
    Tag4info tags(code);
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tag") {
            // Steps onto the option's value, so the loop does not take it for a field description.
            if (++i >= args.size()) {
                std::fprintf(stderr, "dbftool: --tag needs FIELD[:unique][:desc]\n");
                return 2;
            }
            auto parts = Split(args[i], ':');
            int unique = 0, descending = 0;
            for (size_t p = 1; p < parts.size(); ++p) {
                if (parts[p] == "unique")
                    unique = r4unique;
                else if (parts[p] == "desc")
                    descending = 1;
            }
            // For example, NAME:unique:desc makes the descending unique tag NAME_TAG on the
            // expression NAME. The filter keeps records marked as deleted out of the tag.
            std::string name = parts[0] + "_TAG";
            tags.add(name.c_str(), parts[0].c_str(), ".NOT. DELETED()", unique, descending);
            continue;
        }
        auto parts = Split(args[i], ':');
        // The size check must come before parts[1] and parts[2] are used. The type has to be a
        // single character, since only its first one is passed on.
        if (parts.size() < 3 || parts[1].size() != 1) {
            std::fprintf(stderr, "dbftool: bad field %s (FIELD:TYPE:WIDTH[:DEC])\n", args[i].c_str());
            return 2;
        }
        // AMT:N:10:2 gives width 10 with 2 decimals; without the fourth part the decimals are 0.
        fields.add(parts[0].c_str(), parts[1][0], std::atoi(parts[2].c_str()),
                   parts.size() > 3 ? std::atoi(parts[3].c_str()) : 0);
    }
    code.safety = 0;
    Data4* t = TableCreate(code, table.c_str(), fields, &tags);
    if (!t) return Fail(code, "create " + table);
    return TableClose(t) < 0 ? Fail(code, "close " + table) : 0;
}

// Returns 0 if everything was stored, 1 after a refused value or a library failure, and 3 if the
// only trouble was a unique tag. Refusals do not stop the run; other append errors do.
int Append(Code4& code, Data4* t)
{
    const std::string input = ReadStandardInput();
    int status = 0;
    // Counts records rather than physical lines: blank lines are skipped, and a quoted value may
    // span several lines.
    int line = 0;
    bool failed = false;
    TableBatch batch(t);
    ForEachCsvRow(input, [&](const std::vector<std::string>& row) {
        ++line;
        TableAppendStart(t, 0);
        // Blanked before the values are set, so fields for which the row has no value stay blank.
        TableBlank(t);
        // Fields count from 1 and values from 0, hence f - 1 below. The shorter of the two ends
        // the loop, so surplus values are ignored.
        for (int f = 1; f <= TableFieldCount(t) && f <= static_cast<int>(row.size()); ++f) {
            Field4* field = TableField(t, f);
            int rc = 0;
            char type = FieldType(field);
            // Memo types go through Field4memo, here and in List, because their text is not kept
            // in the record's own field.
            if (type == 'M' || type == 'G') {
                Field4memo memo(*field);
                rc = memo.assign(row[static_cast<size_t>(f - 1)]);
            } else {
                rc = field->assign(row[static_cast<size_t>(f - 1)]);
            }
            if (rc < 0) {
                std::fprintf(stderr, "dbftool: line %d field %s: value refused (%d)\n", line, FieldName(field), rc);
                status = 1;
            }
        }
        int rc = TableAppend(t);
        if (rc == r4unique) {
            std::fprintf(stderr, "dbftool: line %d: refused by a unique tag\n", line);
            // An earlier status stays, so a refused value (1) is not replaced by 3.
            status = status ? status : 3;
        } else if (rc != 0) {
            failed = true;
        }
        // False makes ForEachCsvRow stop, which leaves `line` at the record that failed for the
        // message below.
        return !failed;
    });
    if (failed) return Fail(code, "append line " + std::to_string(line));
    if (int rc = batch.End(); rc < 0) {
        // Reported to `code` first, since Fail builds its message from there.
        code.error(rc, "the record count cannot be written");
        return Fail(code, "append");
    }
    return status;
}

int List(Data4* t)
{
    for (int rc = TableTop(t); rc == 0 && !TableEof(t); rc = TableSkip(t, 1)) {
        // The flag is the first CSV column, so a deleted record prints like *,Smith,12.
        std::string line = TableIsDeleted(t) ? "*" : " ";
        for (int f = 1; f <= TableFieldCount(t); ++f) {
            Field4* field = TableField(t, f);
            std::string value;
            char type = FieldType(field);
            if (type == 'M' || type == 'G') {
                Field4memo memo(*field);
                value = memo.text();
            } else {
                // Field data is taken by length rather than up to a terminator, then stripped of
                // its padding. Memo text above is left as it is.
                value = Trim(std::string(FieldData(field), static_cast<size_t>(FieldLength(field))));
            }
            line += "," + CsvValue(value);
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

int Info(Data4* t)
{
    const DbfHeader& h = t->header();
    std::printf(
        "version 0x%02X\nrecords %ld\nheader %d\nrecord %d\nflags 0x%02X\ncodepage 0x%02X\nupdated %04d-%02d-%02d\n",
        h.version, TableRecordCount(t), h.headerLength, h.recordLength, h.tableFlags, h.codePage, h.year, h.month,
        h.day);
    for (int f = 1; f <= TableFieldCount(t); ++f) {
        Field4* field = TableField(t, f);
        std::printf("field %s %c %d %d\n", FieldName(field), FieldType(field), FieldLength(field),
                    FieldDecimals(field));
    }
    return 0;
}

int Tags(Data4* t)
{
    // A null tag asks for the first one; each later call passes the previous tag until null comes
    // back.
    for (Tag4* tag = TableTagNext(t, nullptr); tag; tag = TableTagNext(t, tag))
        std::printf("%s %d %d %s FOR %s\n", TagName(tag), TagUnique(tag), TagDescending(tag), tag->expression(),
                    tag->filter());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: dbftool create|append|list|delete|pack|zap|info|tags TABLE ...\n");
        return 2;
    }
    std::string command = argv[1], table = argv[2];
    // Needs the argument count check above: with exactly three arguments the range is empty.
    std::vector<std::string> args(argv + 3, argv + argc);
    Code4 code;
    LibraryInit(code, 0, 6200);
    // Handled before the open below, which needs a table that already exists.
    if (command == "create") return Create(code, table, args);

    Data4* t = TableOpen(code, table.c_str());
    if (!t) return Fail(code, "open " + table);
    // The branches set a status instead of returning, so that every command on an opened table
    // reaches TableClose.
    int status = 0;
    if (command == "append") {
        status = Append(code, t);
    } else if (command == "list") {
        status = List(t);
    } else if (command == "info") {
        status = Info(t);
    } else if (command == "tags") {
        status = Tags(t);
    } else if (command == "delete" && args.size() == 1) {
        // The move must succeed first, because TableDelete takes no record number and works on the
        // current record.
        if (TableGo(t, std::atol(args[0].c_str())) != 0) {
            std::fprintf(stderr, "dbftool: no record %s\n", args[0].c_str());
            status = 1;
        } else {
            TableDelete(t);
        }
    } else if (command == "pack") {
        if (TablePack(t) < 0) status = Fail(code, "pack " + table);
    } else if (command == "zap" && args.size() == 2) {
        if (TableZap(t, std::atol(args[0].c_str()), std::atol(args[1].c_str())) < 0)
            status = Fail(code, "zap " + table);
    } else {
        std::fprintf(stderr, "dbftool: unknown command or arguments: %s\n", command.c_str());
        status = 2;
    }
    // The close comes first in the condition, so it runs whatever the status. Its failure is
    // reported only if nothing failed earlier.
    if (TableClose(t) < 0 && status == 0) status = Fail(code, "close " + table);
    return status;
}
