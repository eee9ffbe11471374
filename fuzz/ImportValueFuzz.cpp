// Values of ODBC rows are outside bytes: a source hands over any text in any column. Each input
// is split into one value per field of a table of every field kind; each value is taken as the
// wide text a driver delivers, turned into the program's text and stored into its field, and
// the record must keep every field within its own bytes (a guard field stays as it was), every
// number field must hold a number or blanks, and every date field a date or blanks. NUL
// characters are left out of every value first, as the run leaves them out.

#include <cstdlib>
#include <cstring>

#include "data/SharedCode4.h"
#include "data/DataImportRun.h"
#include "data/TableConverter.h"
#include "fuzz/FuzzSupport.h"
#include "platform/dbase/TableLibrary.h"
#include "platform/odbc/OdbcText.h"

namespace {

Data4* Table()
{
    static Data4* table = [] {
        fuzz::SilenceMessageBoxes();
        Code4& code = GetSharedCode4();
        Field4info fields(code);
        fields.add("TXT", 'C', 5);
        fields.add("AMOUNT", 'N', 8, 2);
        fields.add("WHOLE", 'N', 4, 0);
        fields.add("RATE", 'F', 10, 0);
        fields.add("BORN", 'D', 8);
        fields.add("DAY", 'C', 8);
        fields.add("OK", 'L', 1);
        fields.add("NOTE", 'M', 10);
        fields.add("GUARD", 'C', 3);
        code.safety = 0;
        return TableCreate(code, (fuzz::ScratchFolder() + "import").c_str(), fields);
    }();
    return table;
}

bool IsNumberOrBlank(const std::string& bytes)
{
    size_t i = bytes.find_first_not_of(' ');
    if (i == std::string::npos) return true;
    char* end = nullptr;
    std::strtod(bytes.c_str() + i, &end);
    return end != bytes.c_str() + i && *end == '\0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Data4* table = Table();
    if (!table) std::abort();
    std::string_view parts[8];
    fuzz::SplitParts(data, size, parts, 8);
    TableAppendStart(table, 0);
    TableBlank(table);
    Field4* guard = TableFieldByName(table, "GUARD");
    guard->assign("zzz");
    for (int i = 0; i < 8; ++i) {
        // The bytes as UTF-16 code units, as the driver hands them over.
        std::vector<SQLWCHAR> wide(parts[i].size() / 2);
        if (!wide.empty()) std::memcpy(wide.data(), parts[i].data(), wide.size() * 2);
        CString value = WideTo1252Text(wide.data(), wide.size());
        bool isNull = !parts[i].empty() && parts[i][0] == '\x01';
        // As the run does: NUL characters are left out (and noted) before the value is stored.
        const int before = value.GetLength();
        const bool hadNul = DropNulCharacters(value);
        if (value.str().find('\0') != std::string::npos || hadNul != (value.GetLength() != before)) std::abort();
        Field4* field = TableField(table, i + 1);
        StoreImportValue(field, value, isNull, i == 5);
        RoundDecimalText(value, static_cast<int>(parts[i].size() % 20) - 1);
        std::string bytes(FieldData(field), FieldLength(field));
        char type = FieldType(field);
        if ((type == 'N' || type == 'F') && !IsNumberOrBlank(bytes)) std::abort();
        if ((type == 'D' || i == 5) && bytes != std::string(8, ' ') && ImportDateText(CString(bytes)) != bytes)
            std::abort();
        if (std::string(FieldData(guard), 3) != "zzz") std::abort();
    }
    CString source, target;
    CDataImportRun::ParseConnection(CString(std::string(parts[0])), source, target);
    return 0;
}
