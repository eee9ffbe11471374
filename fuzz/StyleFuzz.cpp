// Style files: every value of the style and of each graphic section read the way the style
// graphics read them, value by value and from the file read once; the two must agree.

#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "site/styles/StyleFile.h"

namespace {

// Every value the style gives, as text.
std::string EveryValue(CStyleFile& style)
{
    std::string all;
    char text[kStyleValueSize];
    int number = 0;
    const auto add = [&all](long value) { all += std::to_string(value) + '|'; };
    all += style.GetName(text);
    style.GetBannerDefaults(number);
    add(number);
    style.GetAutomaticBannerText(number);
    add(number);
    style.GetAutomaticMenus(number);
    add(number);
    for (const char* suffix : {"_banner", "_menu", "_menuon", "_submenu", "_submenuon"}) {
        style.GetType(suffix, number);
        add(number);
        style.GetOrientation(suffix, number);
        add(number);
        all += style.GetFile(suffix, text);
        all += style.GetText(suffix, text);
        RECT rect;
        style.GetRect(suffix, rect);
        for (long side : {long(rect.left), long(rect.top), long(rect.right), long(rect.bottom)})
            add(side);
        char face[LF_FACESIZE];
        WORD attributes = 0;
        style.GetFont(suffix, face, number, attributes);
        all += face;
        add(number);
        add(attributes);
        style.GetHorizontalAlignment(suffix, number);
        add(number);
        style.GetVerticalAlignment(suffix, number);
        add(number);
        COLORREF colour = 0;
        style.GetColor(suffix, colour);
        add(static_cast<long>(colour));
        style.GetShadowSize(suffix, number);
        add(number);
        style.GetShadowColor(suffix, colour);
        add(static_cast<long>(colour));
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        fuzz::WriteScratchFile("fuzz.sty", std::string_view(reinterpret_cast<const char*>(data), size));
    CStyleFile perValue(CString(path), 0);
    CStyleFile once(CString(path), CStyleFile::kReadOnce);
    if (EveryValue(perValue) != EveryValue(once)) std::abort();
    return 0;
}
