// Page files read as tag-record documents (HTML and plain-text mode), then saved again: the
// saver writes what the loader made of outside bytes.

#include "fuzz/FuzzSupport.h"
#include "tagdoc/TagDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string path =
        fuzz::WriteScratchFile("page.htm", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = fuzz::ScratchFolder() + "saved.htm";
    for (BOOL plain : {FALSE, TRUE}) {
        CTagDocument doc(path.c_str());
        if (doc.Load(plain)) doc.SaveAs(saved.c_str());
    }
    return 0;
}
