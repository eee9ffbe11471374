/*
 * Defines uchardet functions under the library's own names, each forwarding to the real one, which
 * the first call looks up. The pointer sits in a function static, so the lookup runs once and a
 * failed one is not repeated.
 */
#include "platform/core/UchardetOnDemand.h"

#include <uchardet.h>

CSharedLibrary& UchardetLibrary()
{
    static CSharedLibrary library("libuchardet.so.0");
    return library;
}

extern "C" {

uchardet_t uchardet_new(void)
{
    static const auto real = TW_LIBRARY_FUNCTION(UchardetLibrary(), uchardet_new);
    return real ? real() : nullptr;
}

void uchardet_delete(uchardet_t detector)
{
    static const auto real = TW_LIBRARY_FUNCTION(UchardetLibrary(), uchardet_delete);
    if (real) real(detector);
}

int uchardet_handle_data(uchardet_t detector, const char* data, size_t length)
{
    static const auto real = TW_LIBRARY_FUNCTION(UchardetLibrary(), uchardet_handle_data);
    // Nonzero is uchardet's failure answer; 0 would claim the data was taken.
    return real ? real(detector, data, length) : -1;
}

void uchardet_data_end(uchardet_t detector)
{
    static const auto real = TW_LIBRARY_FUNCTION(UchardetLibrary(), uchardet_data_end);
    if (real) real(detector);
}

const char* uchardet_get_charset(uchardet_t detector)
{
    static const auto real = TW_LIBRARY_FUNCTION(UchardetLibrary(), uchardet_get_charset);
    // Empty is also uchardet's answer when it detected nothing.
    return real ? real(detector) : "";
}

} // extern "C"
