#include "platform/core/AsciiNames.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace {

// The transliterator is built once (reading its rules takes a while) and shared under a lock.
struct Spelling
{
    std::mutex lock;
    std::unique_ptr<icu::Transliterator> transliterator;
};

Spelling& spelling()
{
    static Spelling kept;
    static std::once_flag built;
    std::call_once(built, [] {
        UErrorCode status = U_ZERO_ERROR;
        kept.transliterator.reset(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) kept.transliterator.reset();
    });
    return kept;
}

} // namespace

std::string AsciiSpelling(std::string_view utf8)
{
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    Spelling& kept = spelling();
    if (kept.transliterator) {
        std::lock_guard<std::mutex> guard(kept.lock);
        kept.transliterator->transliterate(text);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}
