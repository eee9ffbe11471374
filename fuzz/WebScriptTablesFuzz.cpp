// A web's script pages as Publish and the search wizard read them to learn which tables visitors
// write: any text gives a set that holds the packages' own tables and only upper-case names, and
// the same text gives the same set. A file name as the host rules read it: its table, if any, is
// the upper-case name before its table extension.

#include <cctype>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/WebFileKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);
    const std::string script(parts[0]);
    const std::set<std::string> tables = VisitorTablesOfScripts({script});
    if (!tables.count("ST_ORDER") || !tables.count("USERS")) __builtin_trap();
    for (const std::string& table : tables)
        for (char c : table)
            if (std::islower(static_cast<unsigned char>(c))) __builtin_trap();
    if (VisitorTablesOfScripts({script}) != tables) __builtin_trap();

    const std::string table = TableOfFile(parts[1]);
    if (!table.empty()) {
        const std::string_view name = parts[1].substr(parts[1].rfind('/') + 1);
        if (table.size() >= name.size() || !IsTableFileExtension(name.substr(table.size()))) __builtin_trap();
        if (!IsWebWorkingFileName(name)) __builtin_trap();
    }
    return 0;
}
