#pragma once
// The program's single-byte code page: the one its own files (profiles, tables, the pages it
// generates) hold their text in and that the dialogs' text is converted to, as a Windows program's
// text follows the system's code page. It is the user's language's (from the locale) until a web
// is opened; a web keeps the one it was created with in its profile (docs/characters.md).

#include <string>
#include <string_view>

#include "platform/core/CodePage.h"

// The code page the program's text is in now (Windows-1252 unless set).
PageCharset ActiveCodePage();
void SetActiveCodePage(PageCharset codePage);

// The Windows code page of a language, as Windows picks the system's from the user's language:
// "el_GR.UTF-8" gives Windows-1253, "ru_RU" Windows-1251, "pl_PL" Windows-1250; a language
// without a code page of its own (or no locale name) gives Windows-1252.
PageCharset CodePageOfLocale(std::string_view localeName);
// The code page of the user's locale (LC_ALL, else LC_CTYPE, else LANG).
PageCharset CodePageOfUserLocale();

// The Windows number of a single-byte code page (1253, 874, ...); 0 for any other charset.
int CodePageNumber(PageCharset codePage);
// The code page of a Windows number; false when it is none of the program's code pages.
bool CodePageOfNumber(int number, PageCharset& codePage);
// The name a page's META tag gives the code page ("windows-1253").
const char* CodePageCharsetName(PageCharset codePage);

// A dBase table's language byte for a code page (0x03 for Windows-1252, 0xCB for Greek, ...).
unsigned char DbaseLanguageByte(PageCharset codePage);
// The code page a table's language byte declares; false for none (0) or one of no code page here.
bool CodePageOfLanguageByte(unsigned char languageByte, PageCharset& codePage);

// The program's text (bytes of the active code page) as UTF-8, and back. A character the code
// page has no byte for becomes "?"; `lossless` (when given) tells whether any did.
std::string Utf8FromAnsi(std::string_view bytes);
std::string Utf8ToAnsi(std::string_view utf8, bool* lossless = nullptr);
// The same in a given code page (a table's own).
std::string Utf8FromCodePage(std::string_view bytes, PageCharset codePage);
std::string Utf8ToCodePage(std::string_view utf8, PageCharset codePage, bool* lossless = nullptr);
