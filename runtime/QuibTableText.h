#pragma once
// The text of a table in the code page it declares. A page's script holds its text in the page's
// charset; a table holds its own in the code page its dBase language byte declares (the web's,
// for the tables the program makes), so that a table of another code page (one made in another
// web, a Windows-1252 table in a Greek web) is read and written as the letters it holds.

#include <string>

#include "platform/core/CharsetNames.h"

// The code page a table's text is in: the one its language byte declares; a table that declares
// none (0) holds the page's text, as every table of a web whose code page dBase has no byte for.
PageCharset QuibTableCodePage(unsigned char languageByte, PageCharset pageCharset);

// A field's value (of type `type`) from the table's code page into the page's charset, and back.
// Only text (C) and memo (M) fields are converted; a character the other lacks becomes "?".
void TableTextToPage(std::string& value, char type, PageCharset table, PageCharset page);
void PageTextToTable(std::string& value, char type, PageCharset table, PageCharset page);
