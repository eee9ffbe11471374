#pragma once
// Text is kept as Windows-1252 bytes. These are the borders where it becomes Unicode:
// UTF-8 for file names and outside tools, wide characters for the user interface.

#include <string>
#include <string_view>

// The Unicode code point of a Windows-1252 byte. The five bytes that 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control points of the same value, so every
// byte survives a round trip.
char32_t CodePoint1252(unsigned char byte);

// The 1252 byte of a code point; false when 1252 has none.
bool ByteOf1252(char32_t codePoint, unsigned char& byte);

// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

std::string Utf8From1252(std::string_view bytes1252);
// Characters that Windows-1252 cannot hold become '?'; invalid UTF-8 bytes are taken as 1252 bytes.
std::string Utf8To1252(std::string_view utf8);

// The charsets of the pages the editor opens. A page's charset is the one its byte order mark
// names, else the one its first META tag names, else (for a page without either) the Unicode or
// multi-byte one its bytes show. A page is read in a charset other than Windows-1252 only when its
// bytes are valid in it and its characters write back into it; every other page is read as
// Windows-1252, as pages that name another charset or none are.
enum class PageCharset {
    Windows1252,
    Utf8,
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE,
    ShiftJis, // as Windows writes it (code page 932)
    EucJp,
    Gb18030, // GB2312 and GBK are parts of it
    Big5,
    EucKr, // with the Windows additions (code page 949)
    // Seven bits a byte: escape sequences switch between ASCII and two-byte runs, whose bytes
    // look like ASCII ("<", "&") and so are never text to patch byte by byte.
    Iso2022Jp,
    // Single-byte charsets: ASCII and up to 128 more characters, a byte each.
    Iso8859_2,   // Central European (Latin 2)
    Iso8859_3,   // South European (Latin 3)
    Iso8859_4,   // North European (Latin 4)
    Iso8859_5,   // Cyrillic
    Iso8859_6,   // Arabic
    Iso8859_7,   // Greek
    Iso8859_8,   // Hebrew, in visual or logical order (the bytes are the same)
    Iso8859_10,  // Nordic (Latin 6)
    Iso8859_13,  // Baltic (Latin 7)
    Iso8859_14,  // Celtic (Latin 8)
    Iso8859_15,  // Latin 9
    Iso8859_16,  // South-Eastern European (Latin 10)
    Windows874,  // Thai; also what pages naming ISO-8859-11 or TIS-620 are read in, as browsers do
    Windows1250, // Central European
    Windows1251, // Cyrillic
    Windows1253, // Greek
    Windows1254, // Turkish; also what pages naming ISO-8859-9 are read in, as browsers do
    Windows1255, // Hebrew
    Windows1256, // Arabic
    Windows1257, // Baltic
    Windows1258, // Vietnamese
    Koi8R,       // Russian
    Koi8U,       // Ukrainian
};

// A page's charset and whether its bytes begin with that charset's byte order mark. Which
// encoding a page has is DeclaredPageEncoding's answer (DeclaredEncoding.h).
struct PageEncoding
{
    PageCharset charset = PageCharset::Windows1252;
    bool byteOrderMark = false; // the page starts with the charset's byte order mark
};

// What a page's bytes say about their encoding without guessing: a byte order mark (UTF-8,
// UTF-16 or UTF-32), else UTF-16 or UTF-32 when the first characters are ASCII ones in that form,
// else the first META tag (before the body) that names a charset ("<meta charset=...>" or an
// http-equiv Content-Type with "charset=..."). False when none of them says anything (`encoding`
// is then Windows-1252).
bool PageEncodingFromMarks(std::string_view bytes, PageEncoding& encoding);

// Whether a page's bytes are valid in the charset and its characters write back into it.
bool PageReadsInto(std::string_view bytes, PageCharset charset);

// The charset a META tag of a text names (the text's bytes are not looked at otherwise), when
// it names one this program reads; Windows-1252 otherwise.
PageCharset CharsetNamedInText(std::string_view text);

// Whether the charset writes ASCII characters as their ASCII bytes and reads ASCII bytes as those
// characters (every charset above but UTF-16, UTF-32 and ISO-2022-JP, whose two-byte runs are
// made of ASCII bytes).
bool IsAsciiCompatible(PageCharset charset);

// Whether browsers read a page in this encoding as HTML: they know no UTF-32, and take UTF-16 for
// UTF-16 only by its byte order mark. Other pages show their source as text there.
bool IsReadAsHtmlByBrowsers(const PageEncoding& encoding);

// A page's bytes as UTF-8 (a byte order mark dropped). In a UTF-8 page a byte that is no part of
// a valid UTF-8 character is taken as its Windows-1252 character; so is, in a page of another
// charset, a byte (UTF-16 and UTF-32: each byte of a code unit) that its charset cannot read.
std::string PageBytesToUtf8(std::string_view bytes, const PageEncoding& encoding);

// UTF-8 text as the page's bytes (a byte order mark put back). A character the page's charset
// has no bytes for becomes a numeric character reference ("&#10003;"). A byte that is no part
// of a valid UTF-8 character is taken as its Windows-1252 character in every charset, so the
// result is always valid in the page's charset.
std::string Utf8ToPageBytes(std::string_view utf8, const PageEncoding& encoding);

// Whether every byte of a text is ASCII: such a text is the same bytes in UTF-8 and in
// Windows-1252, and as a page's bytes (unless a byte order mark is to be put back).
bool IsAsciiText(std::string_view text);

// The length of the UTF-8 character that starts at `pos` (1 for an ASCII byte), 0 when the bytes
// there are no valid UTF-8 character; `codePoint` gets the character.
size_t DecodeUtf8At(std::string_view text, size_t pos, char32_t& codePoint);
// The character that starts at `pos` (inside the text) as DecodeUtf8At reads it, except that a
// byte that is no part of a valid UTF-8 character is one character: its Windows-1252 one. The
// length is never 0.
size_t DecodeUtf8Or1252At(std::string_view text, size_t pos, char32_t& codePoint);

// The lower case of an ASCII letter, every other byte as it is: a page's bytes and a request's
// are compared without the program's locale, which could fold other bytes too.
inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The white space of the C locale's isspace (space, tab, CR, LF, vertical tab, form feed), which
// unlike isspace never depends on the program's locale.
inline bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// Whether a blank-separated list of words ("el ru uk") holds the word.
bool WordListHolds(std::string_view list, std::string_view word);
// A copy of a text with its ASCII letters lowered.
std::string AsciiLowered(std::string_view s);
// Whether the texts are the same but for the case of ASCII letters.
bool AsciiEqualsNoCase(std::string_view a, std::string_view b);
// The text without the spaces and tabs around it (the blanks a header or cookie line may hold).
std::string_view WithoutBlanksAround(std::string_view s);
