#pragma once
// The field list of a table to create.

#include <vector>

#include "platform/dbase/DbfHeader.h"

class Code4;

class Field4info
{
public:
    explicit Field4info(Code4& code) : m_code(&code) {}
    // Adds a field (name, type letter, width, decimals); 0, or negative for a missing name.
    int add(const char* name, char type, int length, int decimals = 0);
    int numFields() const { return static_cast<int>(m_fields.size()); }
    const std::vector<DbfField>& fields() const { return m_fields; }
    void free() { m_fields.clear(); }

private:
    Code4* m_code;
    std::vector<DbfField> m_fields;
};
