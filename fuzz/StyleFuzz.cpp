// Style files: every value of the style and of each graphic section read the way the style
// graphics read them.

#include "fuzz/FuzzSupport.h"
#include "site/styles/StyleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        fuzz::WriteScratchFile("fuzz.sty", std::string_view(reinterpret_cast<const char*>(data), size));
    CStyleFile style(CString(path), 0);
    char text[kStyleValueSize];
    int number = 0;
    style.GetName(text);
    style.GetBannerDefaults(number);
    style.GetAutomaticBannerText(number);
    style.GetAutomaticMenus(number);
    for (const char* suffix : {"_banner", "_menu", "_menuon", "_submenu", "_submenuon"}) {
        style.GetType(suffix, number);
        style.GetOrientation(suffix, number);
        style.GetFile(suffix, text);
        style.GetText(suffix, text);
        RECT rect;
        style.GetRect(suffix, rect);
        char face[LF_FACESIZE];
        WORD attributes = 0;
        style.GetFont(suffix, face, number, attributes);
        style.GetHorizontalAlignment(suffix, number);
        style.GetVerticalAlignment(suffix, number);
        COLORREF colour = 0;
        style.GetColor(suffix, colour);
        style.GetShadowSize(suffix, number);
        style.GetShadowColor(suffix, colour);
    }
    return 0;
}
