/*
 * Defines four ICU functions as forwarders that find the real ones in the ICU library while the
 * program runs. Each looks its function up on its first call and then passes its arguments
 * straight on. When the lookup gives nothing, the call reports U_MISSING_RESOURCE_ERROR through
 * status, so callers handle a missing library like any other ICU failure.
 */
#include "platform/core/IcuOnDemand.h"

#include <unicode/ustring.h>
#include <unicode/utrans.h>
#include <unicode/uvernum.h>

// The versioned name the headers give a function ("utrans_openU" is "utrans_openU_72"): the
// argument is expanded before it is spelt.
#define TW_ICU_SPELT(name) #name
// The # operator does not expand its argument, so the spelling needs this second step.
#define TW_ICU_NAME(name) TW_ICU_SPELT(name)
// The pointer type comes from ICU's own declaration, so a forwarder cannot drift from the real
// signature.
#define TW_ICU_FUNCTION(name) IcuLibrary().Function<decltype(&name)>(TW_ICU_NAME(name))

CSharedLibrary& IcuLibrary()
{
    static CSharedLibrary library("libicui18n.so." U_ICU_VERSION_SHORT);
    return library;
}

extern "C" {

UTransliterator* utrans_openU(const UChar* id, int32_t idLength, UTransDirection dir, const UChar* rules,
                              int32_t rulesLength, UParseError* parseError, UErrorCode* status)
{
    // The result is kept even when it is null: a failed lookup is not tried again.
    static const auto real = TW_ICU_FUNCTION(utrans_openU);
    if (real) return real(id, idLength, dir, rules, rulesLength, parseError, status);
    *status = U_MISSING_RESOURCE_ERROR;
    return nullptr;
}

void utrans_transUChars(const UTransliterator* trans, UChar* text, int32_t* textLength, int32_t textCapacity,
                        int32_t start, int32_t* limit, UErrorCode* status)
{
    static const auto real = TW_ICU_FUNCTION(utrans_transUChars);
    if (real)
        real(trans, text, textLength, textCapacity, start, limit, status);
    else
        *status = U_MISSING_RESOURCE_ERROR;
}

UChar* u_strFromUTF8(UChar* dest, int32_t destCapacity, int32_t* destLength, const char* src, int32_t srcLength,
                     UErrorCode* status)
{
    static const auto real = TW_ICU_FUNCTION(u_strFromUTF8);
    if (real) return real(dest, destCapacity, destLength, src, srcLength, status);
    *status = U_MISSING_RESOURCE_ERROR;
    return nullptr;
}

char* u_strToUTF8(char* dest, int32_t destCapacity, int32_t* destLength, const UChar* src, int32_t srcLength,
                  UErrorCode* status)
{
    static const auto real = TW_ICU_FUNCTION(u_strToUTF8);
    if (real) return real(dest, destCapacity, destLength, src, srcLength, status);
    *status = U_MISSING_RESOURCE_ERROR;
    return nullptr;
}

} // extern "C"
