#include "platform/core/DeclaredEncoding.h"

#include <uchardet.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The charset a charset detector names, when it is one of the multi-byte charsets read through
// iconv; a detector's guess at a single-byte charset is no better than reading the page as
// Windows-1252, which keeps its bytes.
bool charsetOfDetectorName(const char* name, PageCharset& charset)
{
    struct Detected
    {
        const char* name;
        PageCharset charset;
    };
    static constexpr Detected kDetected[] = {
        {"shift_jis", PageCharset::ShiftJis}, {"euc-jp", PageCharset::EucJp}, {"gb18030", PageCharset::Gb18030},
        {"big5", PageCharset::Big5},          {"euc-kr", PageCharset::EucKr}, {"uhc", PageCharset::EucKr},
    };
    const std::string lower = AsciiLowered(name ? name : "");
    for (const Detected& known : kDetected) {
        if (lower == known.name) {
            charset = known.charset;
            return true;
        }
    }
    return false;
}

// The multi-byte charset a detector finds in a page's bytes, if any.
bool detectedMultiByte(std::string_view bytes, PageCharset& charset)
{
    uchardet_t detector = uchardet_new();
    if (!detector) return false;
    bool found = false;
    if (uchardet_handle_data(detector, bytes.data(), bytes.size()) == 0) {
        uchardet_data_end(detector);
        found = charsetOfDetectorName(uchardet_get_charset(detector), charset);
    }
    uchardet_delete(detector);
    return found;
}

} // namespace

PageEncoding DeclaredPageEncoding(std::string_view bytes)
{
    PageEncoding encoding;
    if (PageEncodingFromMarks(bytes, encoding)) return encoding;
    // A Japanese page in seven bits is all ASCII bytes: its escape sequences to the two-byte
    // sets tell it.
    if (const std::string_view jis[] = {"\x1B$B", "\x1B$@"};
        std::any_of(std::begin(jis), std::end(jis), [&](std::string_view e) { return bytes.find(e) != bytes.npos; }) &&
        PageReadsInto(bytes, PageCharset::Iso2022Jp)) {
        encoding.charset = PageCharset::Iso2022Jp;
        return encoding;
    }
    if (IsAsciiText(bytes)) return encoding;
    // Bytes beyond ASCII that are all valid UTF-8 are hardly ever anything else: browsers' detectors
    // read such a page as UTF-8, and read as Windows-1252 its characters would come apart.
    if (PageReadsInto(bytes, PageCharset::Utf8)) {
        encoding.charset = PageCharset::Utf8;
        return encoding;
    }
    if (PageCharset detected; detectedMultiByte(bytes, detected) && PageReadsInto(bytes, detected))
        encoding.charset = detected;
    return encoding;
}
