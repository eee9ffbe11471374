// The program's code pages: any bytes as the text a dialog gives (UTF-8) or a file holds (a code
// page's bytes), and as a name the file system gives; the conversions never read past their
// input, and what they say fits comes back the same.

#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/Paths.h"

namespace {

bool IsValidUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8At(text, pos, cp);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    // The first byte picks the code page, the rest is the text.
    constexpr PageCharset kCodePages[] = {PageCharset::Windows1252, PageCharset::Windows1250, PageCharset::Windows1251,
                                          PageCharset::Windows1253, PageCharset::Windows1254, PageCharset::Windows1255,
                                          PageCharset::Windows1256, PageCharset::Windows1257, PageCharset::Windows1258,
                                          PageCharset::Windows874};
    const PageCharset codePage = kCodePages[data[0] % std::size(kCodePages)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Text as a dialog hands it over (always UTF-8; a stray byte is taken as the Windows-1252
    // character it would be): what the code page holds comes back as it went in.
    bool lossless = false;
    const std::string bytes = Utf8ToCodePage(text, codePage, &lossless);
    const std::string back = Utf8FromCodePage(bytes, codePage);
    if (lossless && IsValidUtf8(text) && back != text) {
        // A Vietnamese or Hebrew letter written as a letter and its accent reads back as two
        // characters; anything else must come back whole.
        if (codePage != PageCharset::Windows1258 && codePage != PageCharset::Windows1255) std::abort();
    }
    // A file's bytes in the code page, read and written back.
    const std::string read = Utf8FromCodePage(text, codePage);
    Utf8ToCodePage(read, codePage);

    // A name as the file system gives it (UTF-8) reaches the same name again.
    SetActiveCodePage(codePage);
    const std::string name(text.substr(0, text.find('\0')));
    if (IsValidUtf8(name) && FsPath(PathFromFs(name)) != name) std::abort();
    SetActiveCodePage(PageCharset::Windows1252);
    return 0;
}
