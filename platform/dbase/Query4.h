#pragma once
// A query over one table: a filter and an optional sort order. top and bottom go to the first and
// last matching record; after that the table walks in its natural order again (TableSkip).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Data4;
class Expression;

class Query4
{
public:
    explicit Query4(Data4& table);
    ~Query4();

    // 0, or a negative code (the reason in the library object) for an expression that does not
    // parse or names an unknown field. An empty filter matches every record.
    int querySet(const char* filter);
    int sortSet(const char* order);
    // Go to the first / last matching record: 0, or r4eof when nothing matches.
    int top();
    int bottom();
    // The matching record numbers in query order (evaluated on the records as they are now).
    std::vector<uint32_t> matches();

private:
    Data4* m_table;
    std::unique_ptr<Expression> m_filter;
    std::unique_ptr<Expression> m_sort;
};
