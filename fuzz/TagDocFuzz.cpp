// Page files read as tag-record documents (HTML and plain-text mode), then saved again: the
// saver writes what the loader made of outside bytes. Both run in memory, as the program's own
// load and save do between their file reads and writes. Whatever the page, the saved page stays
// within a fixed multiple of the input: pages are saved on every style change, so a page whose
// output grew with the square of its size would fill the disk.

#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagLoader.h"
#include "tagdoc/TagSaver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (BOOL plain : {FALSE, TRUE}) {
        CTagDocument doc("fuzz.htm");
        CTagLoader(doc).LoadBytes(bytes, plain);
        std::string out;
        CTagSaver(doc).SaveToBytes(out);
        if (out.size() > 32 * size + 65536) std::abort();
    }
    return 0;
}
