#pragma once
// The tag list of a table to create (its structural index).

#include <vector>

#include "platform/dbase/CdxIndex.h"

class Code4;

class Tag4info
{
public:
    explicit Tag4info(Code4& code) : m_code(&code) {}
    // Adds a tag: name (cut to 10 characters), key expression, FOR expression (empty or null
    // for none), unique code (0, r4unique, r4uniqueContinue) and descending flag (any non-zero).
    int add(const char* name, const char* expression, const char* filter = nullptr, int unique = 0, int descending = 0);
    int numTags() const { return static_cast<int>(m_tags.size()); }
    const std::vector<TagDef>& tags() const { return m_tags; }
    void free() { m_tags.clear(); }

private:
    Code4* m_code;
    std::vector<TagDef> m_tags;
};
