/*
 * Holds the process-wide code page and answers lookups among code pages, Windows numbers, charset
 * names, dBase bytes and locale languages, each by scanning one small table. Conversion to and
 * from UTF-8 goes through the general pair that takes a code page; the Ansi pair only hands it the
 * active one. The active code page starts as Windows-1252 and changes only through
 * SetActiveCodePage: the locale functions just return an answer, which the caller has to pass on.
 */
#include "platform/core/ActiveCodePage.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// Relaxed order is enough because no other data is published together with this value.
std::atomic<PageCharset> g_activeCodePage{PageCharset::Windows1252};

struct CodePageRow
{
    PageCharset codePage;
    int number;
    const char* charsetName;
    unsigned char dbaseLanguageByte; // 0: dBase names no byte for it
    // Matched as whole lower-case words, and the first row holding the language wins, so a
    // language belongs in one row only.
    const char* languages;           // the locale languages that use it, blank-separated
};

// Windows-1258 has no language byte of its own in dBase; its tables declare no code page (0),
// which this program reads as the web's.
constexpr CodePageRow kCodePages[] = {
    {PageCharset::Windows1252, 1252, "windows-1252", 0x03, ""},
    {PageCharset::Windows1250, 1250, "windows-1250", 0xC8, "pl cs sk hu sl hr bs ro sq hsb dsb"},
    {PageCharset::Windows1251, 1251, "windows-1251", 0xC9, "ru uk bg sr be mk"},
    {PageCharset::Windows1253, 1253, "windows-1253", 0xCB, "el"},
    {PageCharset::Windows1254, 1254, "windows-1254", 0xCA, "tr az"},
    {PageCharset::Windows1255, 1255, "windows-1255", 0x7D, "he yi"},
    {PageCharset::Windows1256, 1256, "windows-1256", 0x7E, "ar fa ur"},
    {PageCharset::Windows1257, 1257, "windows-1257", 0xCC, "lt lv et"},
    {PageCharset::Windows1258, 1258, "windows-1258", 0x00, "vi"},
    {PageCharset::Windows874, 874, "windows-874", 0x7C, "th"},
};

// Null for a charset with no row, such as Utf8 or ShiftJis; each caller chooses its own fallback.
const CodePageRow* codePageRowOf(PageCharset codePage)
{
    for (const CodePageRow& row : kCodePages)
        if (row.codePage == codePage) return &row;
    return nullptr;
}

} // namespace

PageCharset ActiveCodePage()
{
    return g_activeCodePage.load(std::memory_order_relaxed);
}

void SetActiveCodePage(PageCharset codePage)
{
    // A charset without a row is stored as Windows-1252, so the active code page is always one the
    // table describes.
    g_activeCodePage.store(codePageRowOf(codePage) ? codePage : PageCharset::Windows1252, std::memory_order_relaxed);
}

PageCharset CodePageOfLocale(std::string_view localeName)
{
    // "ll", "ll_CC", "ll_CC.charset", "ll_CC@modifier": the language is what comes before them.
    const size_t end = localeName.find_first_of("_.@");
    // With no separator, end is npos and the whole name is taken. The modifier is cut off here, so
    // the Serbian test searches the full name: "sr_RS@latin" gives Windows-1250, "sr_RS"
    // Windows-1251.
    const std::string language = AsciiLowered(localeName.substr(0, end));
    if (language.empty()) return PageCharset::Windows1252;
    // Serbian in Latin letters is a Central European language.
    if (language == "sr" && localeName.find("@latin") != std::string_view::npos) return PageCharset::Windows1250;
    for (const CodePageRow& row : kCodePages)
        if (WordListHolds(row.languages, language)) return row.codePage;
    return PageCharset::Windows1252;
}

PageCharset CodePageOfUserLocale()
{
    // The first variable that is set and not empty decides, even when its language has no row:
    // LC_ALL=C gives Windows-1252 whatever LANG says.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return CodePageOfLocale(value);
    }
    return PageCharset::Windows1252;
}

int CodePageNumber(PageCharset codePage)
{
    const CodePageRow* row = codePageRowOf(codePage);
    return row ? row->number : 0;
}

// codePage is written only on a match, so a caller's default survives a false answer.
bool CodePageOfNumber(int number, PageCharset& codePage)
{
    for (const CodePageRow& row : kCodePages) {
        if (row.number == number) {
            codePage = row.codePage;
            return true;
        }
    }
    return false;
}

const char* CodePageCharsetName(PageCharset codePage)
{
    const CodePageRow* row = codePageRowOf(codePage);
    return row ? row->charsetName : "windows-1252";
}

unsigned char DbaseLanguageByte(PageCharset codePage)
{
    const CodePageRow* row = codePageRowOf(codePage);
    // The fallback serves charsets without a row; Windows-1258 has one and gives 0.
    return row ? row->dbaseLanguageByte : 0x03;
}

bool CodePageOfLanguageByte(unsigned char languageByte, PageCharset& codePage)
{
    // Without the test for 0, a table that declares no code page would match the Windows-1258 row.
    for (const CodePageRow& row : kCodePages)
        if (languageByte != 0 && row.dbaseLanguageByte == languageByte) {
            codePage = row.codePage;
            return true;
        }
    return false;
}

std::string Utf8FromCodePage(std::string_view bytes, PageCharset codePage)
{
    if (codePage == PageCharset::Windows1252 || IsAsciiText(bytes)) return Utf8From1252(bytes);
    return PageBytesToUtf8(bytes, PageEncoding{codePage, false});
}

std::string Utf8ToCodePage(std::string_view utf8, PageCharset codePage, bool* lossless)
{
    if (lossless) *lossless = true;
    if (IsAsciiText(utf8)) return std::string(utf8);
    if (codePage == PageCharset::Windows1252) {
        std::string out = Utf8To1252(utf8);
        // Each lost character adds a "?", so the counts differ exactly when one was lost: "a?Ω"
        // has one going in and two coming out.
        if (lossless) *lossless = std::count(out.begin(), out.end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
        return out;
    }
    const PageEncoding encoding{codePage, false};
    // Most text fits whole; only text that does not is converted a character at a time, each
    // character the page writer would write as a reference becoming "?".
    std::string whole = Utf8ToPageBytes(utf8, encoding);
    // A reference reads back as its ASCII text, not as the character, so the comparison fails and
    // the loop below takes over.
    if (PageBytesToUtf8(whole, encoding) == utf8) return whole;
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8Or1252At(utf8, pos, cp);
        const std::string bytes = Utf8ToPageBytes(utf8.substr(pos, length), encoding);
        pos += length;
        // With one character converted at a time, a result starting with "&#" is a reference and
        // not text the user typed: "Ω" in Windows-1251 comes as "&#937;" and leaves as "?".
        if (cp != '&' && bytes.rfind("&#", 0) == 0) {
            out += '?';
            if (lossless) *lossless = false;
        } else {
            out += bytes;
        }
    }
    return out;
}

std::string Utf8FromAnsi(std::string_view bytes)
{
    // The code page is read at each call; bytes kept across a SetActiveCodePage need
    // Utf8FromCodePage with the old one.
    return Utf8FromCodePage(bytes, ActiveCodePage());
}

std::string Utf8ToAnsi(std::string_view utf8, bool* lossless)
{
    return Utf8ToCodePage(utf8, ActiveCodePage(), lossless);
}
