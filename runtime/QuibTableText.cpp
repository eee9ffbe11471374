/*
 * Converts field values between a table's code page and a script's charset, through UTF-8, leaving
 * them untouched when both are the same.
 */
#include "runtime/QuibTableText.h"

#include "platform/core/ActiveCodePage.h"

namespace {

std::string Recoded(const std::string& text, PageCharset from, PageCharset to)
{
    // A side already in UTF-8 skips its half of the conversion.
    const std::string utf8 = from == PageCharset::Utf8 ? text : Utf8FromCodePage(text, from);
    return to == PageCharset::Utf8 ? utf8 : Utf8ToCodePage(utf8, to);
}

bool IsText(char type)
{
    // G fields, though read through the memo file too, keep their bytes unchanged.
    return type == 'C' || type == 'M';
}

} // namespace

PageCharset QuibTableCodePage(unsigned char languageByte, PageCharset pageCharset)
{
    PageCharset declared = pageCharset;
    // When the lookup fails, whatever it left in declared is ignored.
    return CodePageOfLanguageByte(languageByte, declared) ? declared : pageCharset;
}

void TableTextToPage(std::string& value, char type, PageCharset table, PageCharset page)
{
    if (table != page && IsText(type)) value = Recoded(value, table, page);
}

void PageTextToTable(std::string& value, char type, PageCharset table, PageCharset page)
{
    if (table != page && IsText(type)) value = Recoded(value, page, table);
}
