// A style as the style sheet editor opens it and as the gallery checks it before it reaches a
// web: its style file and its page (two parts of the input) read into the editor's model, and
// the page's markers checked.

#include "fuzz/FuzzSupport.h"
#include "platform/core/CString.h"
#include "site/gallery/StyleGallery.h"
#include "site/styles/StyleSheetModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);
    fuzz::WriteScratchFile("fuzz.sty", parts[0]);
    fuzz::WriteScratchFile("fuzz.html", parts[1]);
    const CString folder(fuzz::ScratchFolder());
    CStyleSheetModel model(folder);
    CString error;
    std::vector<CString> warnings;
    model.LoadStyle("fuzz", error, &warnings);
    CheckStyleForWeb(folder, "fuzz");
    return 0;
}

// The font check reads fontconfig's configuration once and fontconfig keeps it for the life of
// the process: not a leak of the reader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
