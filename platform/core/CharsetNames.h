#pragma once
// A page charset as a browser names it, and a character as the charset's bytes (for the server
// scripts' answers and the form text browsers send back in them). Kept in CodePage.cpp, beside
// the charsets' rows.

#include <string>
#include <string_view>

#include "platform/core/CodePage.h"

// The name browsers know the charset by, for a Content-Type header or a META tag
// ("windows-1252", "utf-8", "iso-8859-7", "shift_jis").
std::string_view PageCharsetName(PageCharset charset);

// A character as the charset's bytes: its own when the charset holds it, else the nearest the
// charset holds (an "L" for "\u0141"), else "?". False when the charset did not hold it as it is.
bool CodePointInCharset(char32_t codePoint, PageCharset charset, std::string& bytes);
