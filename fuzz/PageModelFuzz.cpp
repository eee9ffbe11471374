// A page read into the page editor's element model and written back as HTML, as opening and
// saving a page in the editor does.
//
// Writing is stable: the page written, read and written again gives the same bytes.

#include <memory>
#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/Page.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string LoadAndWrite(const std::string& html)
{
    auto page = std::make_unique<CHTMLDoc>();
    page->LoadBuffer(html);
    CMemoryHtmlFormatter out;
    page->WriteHtml(out);
    return out.Take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string first = LoadAndWrite(std::string(reinterpret_cast<const char*>(data), size));
    const std::string second = LoadAndWrite(first);
    if (second != first) __builtin_trap();
    return 0;
}
