#pragma once
// Puts new records into a page one after the other from a given index, the way a generator
// writes a block between its markers: each record lands after the one put in before it. Text
// records are counted in the page's text-chunk count, as the loader counts the ones it reads.

#include <memory>

#include "tagdoc/TagPageRecords.h"

class CTagRecordInserter
{
public:
    CTagRecordInserter(CTagPageRecords& page, int at) : m_page(page), m_at(at) {}

    // A new record of type T (an end tag when bEnd) at the insertion point, for the caller to fill.
    template <class T> T& Add(BOOL bEnd = FALSE)
    {
        auto record = std::make_unique<T>(bEnd);
        T& ref = *record;
        m_page.InsertAt(m_at++, std::move(record));
        return ref;
    }
    // A run of text, stored as given (the saver encodes it).
    void Text(const CString& text);

private:
    CTagPageRecords& m_page;
    int m_at;
};
