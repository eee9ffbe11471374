/*
 * Defines functions of hunspell's C interface under their own names and passes each call to the
 * function of the same name in the shared library. Each keeps the address it looked up in a local
 * static, so the lookup happens once. When there is no such function, the call does nothing or
 * returns a fallback value.
 */
#include "platform/spell/HunspellOnDemand.h"

#include <hunspell/hunspell.h>

CSharedLibrary& HunspellLibrary()
{
    static CSharedLibrary library("libhunspell-1.7.so.0");
    return library;
}

extern "C" {

// A null result makes CSpeller::Start return false.
Hunhandle* Hunspell_create(const char* affpath, const char* dpath)
{
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_create);
    return real ? real(affpath, dpath) : nullptr;
}

void Hunspell_destroy(Hunhandle* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_destroy);
    if (real) real(handle);
}

int Hunspell_spell(Hunhandle* handle, const char* word)
{
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_spell);
    return real ? real(handle, word) : 0;
}

char* Hunspell_get_dic_encoding(Hunhandle* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_get_dic_encoding);
    return real ? real(handle) : nullptr;
}

int Hunspell_suggest(Hunhandle* handle, char*** list, const char* word)
{
    // The fallback clears the list as well as returning 0, so the caller finds nothing to read or
    // free.
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_suggest);
    if (real) return real(handle, list, word);
    *list = nullptr;
    return 0;
}

void Hunspell_free_list(Hunhandle* handle, char*** list, int count)
{
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_free_list);
    if (real) real(handle, list, count);
}

int Hunspell_add(Hunhandle* handle, const char* word)
{
    static const auto real = TW_LIBRARY_FUNCTION(HunspellLibrary(), Hunspell_add);
    return real ? real(handle, word) : 1;
}

} // extern "C"
