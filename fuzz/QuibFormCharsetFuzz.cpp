// The form text a browser sends from a page in a single-byte or multi-byte charset: numeric
// references to characters the charset lacks are kept as the nearest it holds, the visitor's
// notice (naming the fields by the captions the same bytes, read as the form's page, give them)
// and the page's charset declaration are put into a page; a table's text of another code page
// is turned into the page's and back.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/QuibFormCharset.h"
#include "runtime/QuibTableText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    constexpr int kCharsets = static_cast<int>(PageCharset::Koi8U) + 1;
    const auto charset = static_cast<PageCharset>(data[0] % kCharsets);
    std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string sent = value;
    std::string changes;
    const bool changed = KeepFormTextInCharset(value, charset, changes);
    if (changed == changes.empty()) __builtin_trap();
    if (!changed && value != sent) __builtin_trap();
    // A reference replaced is six bytes or more and becomes at most four.
    if (value.size() > sent.size()) __builtin_trap();
    QuibTextToUtf8(value, charset);
    std::string page = sent;
    DeclareQuibPageCharset(page, charset);
    AddKeptTextNotice(page, {{"NAME", changes}, {"PASSWORD", changes}}, sent);
    if (page.size() < sent.size()) __builtin_trap();
    // A caption is text of the page between its tags.
    const std::string caption = FormFieldCaption(sent, "NAME");
    if (caption.find('<') != std::string::npos || sent.find(caption) == std::string::npos) __builtin_trap();
    const auto table = static_cast<PageCharset>((data[0] / kCharsets) % kCharsets);
    std::string text = sent;
    TableTextToPage(text, 'C', table, charset);
    PageTextToTable(text, 'M', table, charset);
    return 0;
}
