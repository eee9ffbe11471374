#include "platform/dbase/Str4.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int Str4::assignDouble(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return assign(buffer);
}

int Str4::assignLong(long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return assign(buffer);
}

int Str4::add(std::string_view text)
{
    std::string current(ptr(), len());
    while (!current.empty() && current.back() == ' ')
        current.pop_back();
    current += text;
    return assign(current);
}

const char* Str4::str() const
{
    // The length first: a memo view reads its text again for each call, and the pointer must
    // be the one of the last read.
    unsigned n = len();
    const char* p = ptr();
    m_strBuffer.assign(p, n);
    return m_strBuffer.c_str();
}

double Str4::getDouble() const
{
    return std::strtod(str(), nullptr);
}

long Str4::getLong() const
{
    // A 20-digit numeric field holds more than a long; converting such a value would be undefined.
    double value = getDouble();
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return LONG_MAX;
    if (value <= -9223372036854775808.0) return LONG_MIN;
    return static_cast<long>(value);
}

bool Str4::isTrue() const
{
    const char* p = ptr();
    unsigned n = len();
    unsigned i = 0;
    while (i < n && p[i] == ' ')
        ++i;
    if (i == n) return false;
    char c = p[i];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

int Str4flex::assign(std::string_view text)
{
    m_value.assign(text);
    return 0;
}

int Str4flex::add(std::string_view text)
{
    m_value.append(text);
    return 0;
}
