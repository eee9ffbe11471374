// A page read into the page editor's element model and written back as HTML, as opening and
// saving a page in the editor does (in the charset the page declares, which the written page must
// be valid in); then what was written is opened and saved once more.
//
// Writing is not always stable on malformed pages (an image map with an unknown area shape next
// to a default area comes back with its areas in another order), so the harness looks for
// crashes, leaks and undefined behaviour only; the page tests hold the writers' exact output.

#include <memory>
#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/Page.h"
#include "elements/form/FormFactory.h"
#include "elements/frames/FramesetElement.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string LoadAndWrite(const std::string& html)
{
    // Framesets, forms and their controls are built as the page editor builds them.
    CFormElementFactory forms;
    CFramesFactory frames(&forms);
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &frames;
    page->LoadBuffer(html);
    std::string bytes = page->WritePageBytes();
    // What is written is valid in the charset the page was read in.
    if (page->GetEncoding().charset == PageCharset::Utf8) {
        for (size_t at = 0; at < bytes.size();) {
            char32_t code = 0;
            const size_t length = DecodeUtf8At(bytes, at, code);
            if (length == 0) __builtin_trap();
            at += length;
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string first = LoadAndWrite(std::string(reinterpret_cast<const char*>(data), size));
    // A page the editor wrote is never empty: it has at least its head and body.
    if (first.empty()) __builtin_trap();
    LoadAndWrite(first);
    return 0;
}
