/*
 * Implements the comparing, cutting, searching, editing and formatting of a byte string held in
 * one std::string, with the Windows-1252 case folding they share. Cutting and inserting clamp
 * their positions to the text, while searches answer -1 for a start outside it. Case mapping turns
 * one byte into one byte, so it never changes the length. GetBuffer and ReleaseBuffer work as a
 * pair: after writing through the pointer, the caller has to call ReleaseBuffer to settle the
 * length.
 */
#include "platform/core/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/StringTable.h"

namespace {

// Windows-1252 letters outside ASCII: upper case <-> lower case pairs.
// 0x8A/0x9A (S caron), 0x8C/0x9C (OE), 0x8E/0x9E (Z caron), 0x9F/0xFF (Y diaeresis),
// 0xC0-0xDE/0xE0-0xFE except the multiplication and division signs (0xD7, 0xF7).
unsigned char upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    // The 0x20 offset used below would turn 0xFF into 0xDF, the sharp s, which is another letter.
    case 0xFF: return 0x9F;
    default: break;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    return c;
}

// The inverse of upper1252: a pair changed in one has to change in the other, since IsAlpha1252
// relies on both.
unsigned char lower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: break;
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    return c;
}

// A fixed ASCII set that ignores the locale; the no-break space 0xA0 is not in it, so trimming
// keeps it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

char ToUpper1252(char ch)
{
    return static_cast<char>(upper1252(static_cast<unsigned char>(ch)));
}
char ToLower1252(char ch)
{
    return static_cast<char>(lower1252(static_cast<unsigned char>(ch)));
}

bool IsAlpha1252(char ch)
{
    auto c = static_cast<unsigned char>(ch);
    // A byte that either mapping changes is a letter. The four listed are letters without a case
    // partner here: sharp s, f with hook and the two ordinal signs.
    return upper1252(c) != c || lower1252(c) != c || c == 0xDF || c == 0x83 || c == 0xAA || c == 0xBA;
}

int CompareNoCase1252(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Folding to lower case matches the C runtime's stricmp ordering for "_" against letters.
        const int ca = lower1252(static_cast<unsigned char>(a[i]));
        const int cb = lower1252(static_cast<unsigned char>(b[i]));
        // For "a_" against "aB" this compares 0x5F with 0x62 and gives -1; folded to upper case,
        // "B" would be 0x42 and the order would turn round.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one text begins the other, the shorter sorts first.
    return a.size() < b.size() ? -1 : 1;
}

CString TrimmedText(CString text)
{
    text.Trim();
    return text;
}

CString DecimalText(long long value)
{
    return CString(std::to_string(value));
}

int CString::Compare(const char* text) const
{
    const std::string_view other = text ? text : "";
    // The whole of m_s takes part, bytes after a NUL included, while the argument ends at its
    // first NUL.
    const int r = std::string_view(m_s).compare(other);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const
{
    return CompareNoCase1252(m_s, text ? text : "");
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // A negative start becomes 0 without shortening the count: Mid(-2, 3) of "hello" is "hel".
    first = std::max(first, 0);
    count = std::max(count, 0);
    const int len = GetLength();
    if (first >= len) return CString();
    // Subtracting avoids first + count, which could overflow an int. Mid(3, 10) of "hello" gets a
    // count of 2 and gives "lo".
    count = std::min(count, len - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    // The clamp keeps this subtraction from going below zero; asking for more than there is gives
    // the whole text.
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* charSet) const
{
    const std::string_view set = charSet ? charSet : "";
    size_t n = 0;
    while (n < m_s.size() && set.find(m_s[n]) != std::string_view::npos)
        ++n;
    return Left(static_cast<int>(n));
}

CString CString::SpanExcluding(const char* charSet) const
{
    // With a null or empty set nothing stops the scan and the whole text comes back, whereas
    // SpanIncluding then gives an empty one.
    const std::string_view set = charSet ? charSet : "";
    size_t n = 0;
    while (n < m_s.size() && set.find(m_s[n]) == std::string_view::npos)
        ++n;
    return Left(static_cast<int>(n));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    const size_t pos = m_s.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const
{
    // Unlike the search for one char, a start equal to the length is allowed, so an empty sub is
    // found at the end.
    if (!sub || start < 0 || start > GetLength()) return -1;
    const size_t pos = m_s.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const size_t pos = m_s.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* charSet) const
{
    if (!charSet) return -1;
    const size_t pos = m_s.find_first_of(charSet);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_s) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    // An empty oldText would match without moving pos forward, and the loop would never end.
    if (!oldText || !*oldText) return 0;
    const std::string_view from = oldText;
    const std::string_view to = newText ? newText : "";
    // The result is built apart and swapped in last, so both arguments may point into this string.
    std::string out;
    int count = 0;
    size_t pos = 0;
    for (;;) {
        const size_t hit = m_s.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(m_s, pos, hit - pos);
        out.append(to);
        // The search goes on after the match in the old text, so inserted text is not replaced
        // again: "a" to "aa" turns "aba" into "aabaa", with a count of 2.
        pos = hit + from.size();
        ++count;
    }
    if (count) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    const auto before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch)
{
    // Index -1 puts the char in front, one past the end appends it.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    if (text) m_s.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    // The index is tested because erase throws beyond the end; a count that is too large is cut by
    // erase itself.
    if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (char& c : m_s)
        c = ToUpper1252(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_s)
        c = ToLower1252(c);
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && isBlank(m_s[n]))
        ++n;
    // Counting first and erasing once moves the remaining bytes a single time.
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char target)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == target)
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const char* targets)
{
    const std::string_view set = targets ? targets : "";
    size_t n = 0;
    while (n < m_s.size() && set.find(m_s[n]) != std::string_view::npos)
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_s.empty() && isBlank(m_s.back()))
        m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(char target)
{
    while (!m_s.empty() && m_s.back() == target)
        m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* targets)
{
    const std::string_view set = targets ? targets : "";
    // Each byte of targets counts by itself, not the sequence: "ab" strips "xbba" down to "x".
    while (!m_s.empty() && set.find(m_s.back()) != std::string_view::npos)
        m_s.pop_back();
    return *this;
}

void CString::FormatV(const char* format, va_list args)
{
    if (!format) {
        m_s.clear();
        return;
    }
    va_list copy;
    // The first vsnprintf uses up its list, so it gets a copy and args stays fresh for the second
    // pass.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // n leaves out the closing NUL: 255 bytes still fit in the 256, while 256 need the larger
    // buffer.
    if (static_cast<size_t>(n) < sizeof small) {
        m_s.assign(small, static_cast<size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    // m_s changes only after formatting is done, so an argument may point into this same string.
    m_s.assign(big.data(), static_cast<size_t>(n));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    // Formatting into a separate string keeps the present text when the format is null or fails,
    // as the tail is then empty.
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_s += tail.m_s;
}

BOOL CString::LoadString(UINT id)
{
    const char* text = FindResString(id);
    if (!text) {
        m_s.clear();
        return FALSE;
    }
    m_s = text;
    return TRUE;
}

char* CString::GetBuffer(int minLength)
{
    // Only grows, filling with NULs: GetBuffer(10) on "abc" makes the length 10 until
    // ReleaseBuffer sets it. The pointer holds until the string is next changed.
    if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) {
        const size_t nul = m_s.find('\0');
        // Without a NUL inside the block, the length stays as it is.
        if (nul != std::string::npos) m_s.resize(nul);
    } else {
        // Capped at the present size, so a newLength of 20 on a block of 10 leaves 10.
        m_s.resize(std::min(static_cast<size_t>(newLength), m_s.size()));
    }
}
