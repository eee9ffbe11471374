// A page read into the page editor's element model and written back as HTML, as opening and
// saving a page in the editor does (in the charset the page declares or shows, which the written
// page must be valid in); then what was written is opened and saved once more.
//
// Writing is not always stable on malformed pages (an image map with an unknown area shape next
// to a default area comes back with its areas in another order), so the harness looks for
// crashes, leaks and undefined behaviour only; the page tests hold the writers' exact output.

#include <memory>
#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/form/FormElementFactory.h"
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
    const PageEncoding& encoding = page->GetEncoding();
    // A page is read in a charset other than UTF-8 and Windows-1252 only when its characters
    // write back into it; and what is written is valid in it: read again, its characters are the
    // same.
    auto keepsCharacters = [&encoding](const std::string& bytes) {
        const std::string text = PageBytesToUtf8(bytes, encoding);
        return PageBytesToUtf8(Utf8ToPageBytes(text, encoding), encoding) == text;
    };
    const bool other = encoding.charset != PageCharset::Utf8 && encoding.charset != PageCharset::Windows1252;
    if (other && !keepsCharacters(html)) __builtin_trap();
    std::string bytes = page->WritePageBytes();
    if (other && !keepsCharacters(bytes)) __builtin_trap();
    if (encoding.charset == PageCharset::Utf8) {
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
