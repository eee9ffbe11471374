#include "platform/core/AsciiNames.h"

#include <unicode/ustring.h>
#include <unicode/utrans.h>

#include <mutex>
#include <vector>

namespace {

// The transliterator is built once (reading its rules takes a while) and shared under a lock.
// It is never closed: it lives as long as the program.
struct Spelling
{
    std::mutex lock;
    UTransliterator* transliterator = nullptr;
};

Spelling& spelling()
{
    static Spelling kept;
    static std::once_flag built;
    std::call_once(built, [] {
        static const char16_t id[] = u"Any-Latin; Latin-ASCII";
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        UTransliterator* made = utrans_openU(id, -1, UTRANS_FORWARD, nullptr, 0, &where, &status);
        if (U_SUCCESS(status)) kept.transliterator = made;
    });
    return kept;
}

// The text in UTF-16; false when it cannot be had (no ICU, or bytes that are no UTF-8).
bool Utf16Of(std::string_view utf8, std::vector<UChar>& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    text.assign(utf8.size() + 1, 0);
    u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return false;
    text.resize(static_cast<size_t>(length));
    return true;
}

} // namespace

std::string AsciiSpelling(std::string_view utf8)
{
    std::vector<UChar> original;
    Spelling& kept = spelling();
    if (!kept.transliterator || !Utf16Of(utf8, original)) return std::string(utf8);
    // A letter may become several ("Щ" is "Shch", a Chinese one a syllable): the text gets room to
    // grow, and more when that was not enough.
    for (size_t room = original.size() * 4 + 16;; room *= 2) {
        std::vector<UChar> text(original);
        text.resize(room);
        int32_t length = static_cast<int32_t>(original.size());
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        {
            std::lock_guard<std::mutex> guard(kept.lock);
            utrans_transUChars(kept.transliterator, text.data(), &length, static_cast<int32_t>(room), 0, &limit,
                               &status);
        }
        if (status == U_BUFFER_OVERFLOW_ERROR && room < original.size() * 64 + 1024) continue;
        if (U_FAILURE(status)) return std::string(utf8);
        std::string out(static_cast<size_t>(length) * 3, '\0');
        int32_t written = 0;
        status = U_ZERO_ERROR;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, text.data(), length, &status);
        if (U_FAILURE(status)) return std::string(utf8);
        out.resize(static_cast<size_t>(written));
        return out;
    }
}
