/*
 * Picks records of one table by a filter and puts them in order by a sort expression. querySet and
 * sortSet turn texts into parsed expressions, which matches runs over the records in one scan. top
 * and bottom call matches afresh and move the table to one end of its list, so every call costs a
 * whole scan.
 */
#include "platform/dbase/Query4.h"

#include <algorithm>

#include "platform/dbase/Code4.h"
#include "platform/dbase/Data4.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/Expression.h"

Query4::Query4(Data4& table) : m_table(&table) {}
Query4::~Query4() = default;

int Query4::querySet(const char* filter)
{
    // The old filter goes before the new text is parsed, so a rejected text leaves no filter at
    // all and matches then leaves no record out.
    m_filter.reset();
    std::string text = filter ? filter : "";
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    std::string error;
    auto e = Expression::Parse(text, m_table->header(), error);
    if (!e) return m_table->code().error(e4expression, error + ": " + text);
    if (e->Type() != 'L') return m_table->code().error(e4expression, "a filter must give true or false: " + text);
    m_filter = std::move(e);
    return 0;
}

int Query4::sortSet(const char* order)
{
    m_sort.reset();
    std::string text = order ? order : "";
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    std::string error;
    auto e = Expression::Parse(text, m_table->header(), error);
    if (!e) return m_table->code().error(e4expression, error + ": " + text);
    m_sort = std::move(e);
    return 0;
}

std::vector<uint32_t> Query4::matches()
{
    // A pending change in the record buffer goes out first, so that the scan sees it.
    m_table->flushRecord();
    DbfShared& sh = m_table->shared();
    sh.Refresh(m_table->locking());
    const DbfHeader& h = sh.Header();
    struct Row
    {
        uint32_t recno;
        ExprValue key;
    };
    std::vector<Row> rows;
    sh.ForEachRecord([&](uint32_t recno, const unsigned char* rec) {
        if (m_filter && !m_filter->IsTrue(rec, h)) return;
        Row row{recno, {}};
        if (m_sort) row.key = m_sort->Evaluate(rec, h);
        rows.push_back(std::move(row));
    });
    // Equal keys keep their scan order: keys 3, 1, 3 on records 1, 2, 3 give 2, 1, 3, so top goes
    // to record 2 and bottom to record 3.
    if (m_sort) {
        // Text sorts as stored (blanks included), as an index on the field orders it.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.key.type == 'C' || a.key.type == 'D') return a.key.text < b.key.text;
            return CompareValues(a.key, b.key) < 0;
        });
    }
    std::vector<uint32_t> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back(r.recno);
    return out;
}

int Query4::top()
{
    auto m = matches();
    if (m.empty()) {
        // With 5 records this skips 6, more than can lie ahead from wherever the table stands.
        m_table->skip(m_table->recCount() + 1); // at end of file
        return r4eof;
    }
    return m_table->go(static_cast<long>(m.front()));
}

int Query4::bottom()
{
    auto m = matches();
    if (m.empty()) {
        m_table->skip(m_table->recCount() + 1);
        return r4eof;
    }
    return m_table->go(static_cast<long>(m.back()));
}
