// Where-clauses of the server scripts: the first part is read as a clause and, when it reads,
// bound (the second part gives every :NAME's value) and matched against a few rows; the two parts
// are also tried as a value and a `like` pattern.

#include "fuzz/FuzzSupport.h"
#include "runtime/QuibTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);
    const std::string value(parts[1]);
    QuibLikeMatch(std::string(parts[0]).substr(0, 2000), value.substr(0, 2000));

    QuibWhere where;
    std::string error;
    if (!where.Parse(std::string(parts[0]), error)) return 0;
    const std::vector<std::string> names = {"NAME", "QTY", "PRICE", "NOTE"};
    const std::vector<char> types = {'C', 'N', 'N', 'M'};
    auto binder = [&value](const std::string&) { return value; };
    if (!where.Bind(names, types, binder, error)) return 0;
    const std::vector<std::vector<std::string>> rows = {
        {"alpha", "1", "2.50", "note"}, {"", "", "", ""}, {"O'Brien", "-3", "1e3", value}, {value, value, value, value}};
    for (const auto& row : rows)
        where.Matches(row);
    return 0;
}
