/*
 * Reads and writes one field directly in the record buffer of its Data4 handle, at the offset and
 * width given by the header. An assignment first shapes its input into the field's stored form,
 * then store() copies it in and marks the record changed. Memo fields take another path: their
 * text is read through the handle into m_text, and a new text waits there as pending.
 */
#include "platform/dbase/Field4.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dbase/Code4.h"
#include "platform/dbase/Data4.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfHeader.h"

namespace {

std::string_view Trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\0'))
        t.remove_suffix(1);
    return t;
}

// Accepts a sign, digits and one dot, with at least one digit: "-.5" and "5." pass, while "1e3"
// and "." do not.
bool IsNumberText(std::string_view t)
{
    if (t.empty()) return false;
    size_t i = 0;
    if (t[i] == '-' || t[i] == '+') ++i;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    return digits && i == t.size();
}

bool IsDateText(std::string_view t)
{
    if (t.size() != 8) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    int y = std::atoi(std::string(t.substr(0, 4)).c_str());
    int m = std::atoi(std::string(t.substr(4, 2)).c_str());
    int d = std::atoi(std::string(t.substr(6, 2)).c_str());
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is checked before it indexes days. February counts 29 there, and the last term
    // rejects that day outside leap years: 20000229 passes, 19000229 fails.
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= days[m - 1] && !(m == 2 && d == 29 && !leap);
}

} // namespace

// Makes no check itself, so callers test isValid() first; the same holds for writablePtr() and
// store().
const DbfField& Field4::desc() const
{
    return m_data->header().fields[static_cast<size_t>(m_index)];
}

const char* Field4::name() const
{
    return isValid() ? desc().name.c_str() : "";
}
char Field4::type() const
{
    return isValid() ? desc().type : '\0';
}
int Field4::decimals() const
{
    return isValid() ? desc().decimals : 0;
}

// Points into the record buffer without a terminator of its own, so it must be read together with
// len().
const char* Field4::ptr() const
{
    if (!isValid()) return "";
    return reinterpret_cast<const char*>(m_data->recordBuffer()) + desc().offset;
}

unsigned Field4::len() const
{
    return isValid() ? static_cast<unsigned>(desc().length) : 0;
}

char* Field4::writablePtr()
{
    return reinterpret_cast<char*>(m_data->recordBuffer()) + desc().offset;
}

void Field4::store(std::string_view bytes)
{
    char* p = writablePtr();
    if (std::memcmp(p, bytes.data(), bytes.size()) != 0) {
        std::memcpy(p, bytes.data(), bytes.size());
    }
    m_data->markChanged();
}

int Field4::assign(std::string_view text)
{
    if (!isValid()) return e4parmNull;
    const size_t width = len();
    std::string value;
    switch (type()) {
    case 'N':
    case 'F': {
        std::string_view t = Trimmed(text);
        if (t.empty()) {
            value.assign(width, ' ');
            break;
        }
        // A number that fits is kept as typed, not reformatted to the field's decimals. A longer
        // one is rounded below: "3.14159" in a field of width 4 with 2 decimals becomes "3.14".
        if (IsNumberText(t) && t.size() <= width) {
            value.assign(width - t.size(), ' ');
            value.append(t);
            break;
        }
        // Anything else is stored as the number it starts with, so that the file stays
        // readable as numbers.
        return assignDouble(std::strtod(std::string(t).c_str(), nullptr));
    }
    case 'D': {
        std::string_view t = Trimmed(text);
        if (t.empty()) {
            value.assign(width, ' ');
            break;
        }
        if (!IsDateText(t)) return e4parm;
        value.assign(t);
        break;
    }
    case 'L': {
        std::string_view t = Trimmed(text);
        char c = t.empty() ? ' ' : t.front();
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            c = 'T';
        else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            c = 'F';
        else
            c = ' ';
        value.assign(1, c);
        break;
    }
    default:
        value.assign(text.substr(0, std::min(text.size(), width)));
        value.resize(width, ' ');
        break;
    }
    store(value);
    return 0;
}

int Field4::assignDouble(double number)
{
    if (!isValid()) return e4parmNull;
    char t = type();
    if (t != 'N' && t != 'F') return Str4::assignDouble(number);
    const int width = static_cast<int>(len());
    if (!std::isfinite(number)) return e4overflow;
    // The field's decimals first; fewer when the whole part needs the room.
    for (int dec = decimals(); dec >= 0; --dec) {
        char buffer[400];
        // The width pads on the left, so a result that fits fills the field exactly. With width 6
        // and 2 decimals, 12345.6 gives 8 characters, then 7, and fits as " 12346" without
        // decimals.
        int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, dec, number);
        if (n > 0 && n <= width) {
            // "-0" and "-0.00" read back as a negative zero by some tools.
            std::string value(buffer, static_cast<size_t>(n));
            bool allZero = true;
            for (char c : value)
                if (c >= '1' && c <= '9') allZero = false;
            // With 2 decimals, -0.001 prints as "-0.00"; having no digit from 1 to 9, it is
            // printed again from 0.0.
            if (allZero) {
                std::snprintf(buffer, sizeof buffer, "%*.*f", width, dec, 0.0);
                value = buffer;
            }
            store(value);
            return 0;
        }
    }
    return e4overflow;
}

bool Field4memo::isMemo() const
{
    if (!isValid()) return false;
    const DbfHeader& h = m_data->header();
    return h.IsMemoField(h.fields[static_cast<size_t>(m_index)]);
}

// Runs on each ptr() and len() call for a memo, so a pointer from ptr() should not be kept across
// another call of either.
void Field4memo::load() const
{
    m_text.clear();
    if (isMemo()) m_data->readMemo(m_index, m_text);
}

const char* Field4memo::ptr() const
{
    if (!isMemo()) return Field4::ptr();
    load();
    return m_text.data();
}

unsigned Field4memo::len() const
{
    if (!isMemo()) return Field4::len();
    load();
    return static_cast<unsigned>(m_text.size());
}

int Field4memo::assign(std::string_view text)
{
    if (!isValid()) return e4parmNull;
    if (!isMemo()) return Field4::assign(text);
    // The record buffer is not touched here; the handle keeps a copy of the text under the field's
    // index.
    m_data->setPendingMemo(m_index, std::string(text));
    return 0;
}
