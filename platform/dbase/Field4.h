#pragma once
// A field of a table's current record, and the memo view of a memo field. Both work on the
// record buffer of their table handle: an assignment changes the buffer, which the handle
// writes back when it moves or flushes.

#include <string>

#include "platform/dbase/Str4.h"

class Data4;
struct DbfField;

class Field4 : public Str4
{
public:
    Field4(Data4& data, int index) : m_data(&data), m_index(index) {}

    bool isValid() const { return m_data != nullptr && m_index >= 0; }
    const char* name() const;
    char type() const;
    int decimals() const;
    int number() const { return m_index + 1; }
    Data4* data() const { return m_data; }

    const char* ptr() const override;
    unsigned len() const override;
    // Text: cut or padded with blanks; numbers right-aligned (a text that is no number is
    // stored as the number it starts with); dates must be YYYYMMDD or blank; logicals keep
    // T or F (Y and N become T and F), anything else is blank.
    int assign(std::string_view text) override;
    int assignDouble(double value) override;
    using Str4::assign;

protected:
    const DbfField& desc() const;
    char* writablePtr();
    void store(std::string_view bytes); // exactly len() bytes

    Data4* m_data;
    int m_index;
};

class Field4memo : public Field4
{
public:
    Field4memo(Data4& data, int index) : Field4(data, index) {}
    explicit Field4memo(const Field4& field) : Field4(*field.data(), field.number() - 1) {}

    // The memo text of the current record (an assignment not yet written included).
    const char* ptr() const override;
    unsigned len() const override;
    int assign(std::string_view text) override;
    int assignDouble(double value) override { return Str4::assignDouble(value); }
    using Str4::assign;

private:
    bool isMemo() const;
    void load() const;
    mutable std::string m_text;
};
