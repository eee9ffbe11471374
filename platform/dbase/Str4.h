#pragma once
// The library's string values: a field of the current record and a growable string share the
// same operations (assign, add, read as text, number or true/false).

#include <string>
#include <string_view>

class Str4
{
public:
    virtual ~Str4() = default;

    // The bytes (not terminated) and their number.
    virtual const char* ptr() const = 0;
    virtual unsigned len() const = 0;

    // Stores text: a fixed-width value is cut or padded with blanks; numbers are right-aligned.
    // Returns 0, or a negative code when the value cannot be stored (the old value stays).
    virtual int assign(std::string_view text) = 0;
    int assign(const char* text) { return assign(std::string_view(text ? text : "")); }
    int assign(const char* data, unsigned length)
    {
        return assign(std::string_view(data ? data : "", data ? length : 0));
    }
    // Stores a number; a fixed-width value takes its field's decimals.
    virtual int assignDouble(double value);
    int assignLong(long value);
    // Appends text after the current contents (trailing blanks of a fixed value dropped first).
    virtual int add(std::string_view text);

    // The contents as a terminated text (valid until the next call on this object).
    const char* str() const;
    std::string text() const { return std::string(str(), len()); }
    double getDouble() const;
    long getLong() const;
    // True for a value starting with T, t, Y or y (after leading blanks).
    bool isTrue() const;

protected:
    mutable std::string m_strBuffer;
};

// A growable string value.
class Str4flex : public Str4
{
public:
    Str4flex() = default;
    explicit Str4flex(std::string_view text) : m_value(text) {}
    const char* ptr() const override { return m_value.data(); }
    unsigned len() const override { return static_cast<unsigned>(m_value.size()); }
    int assign(std::string_view text) override;
    int add(std::string_view text) override;
    using Str4::assign;

private:
    std::string m_value;
};
