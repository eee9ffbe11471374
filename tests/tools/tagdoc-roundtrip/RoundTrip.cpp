// tagdoc-roundtrip IN OUT: loads IN as a tag-record document and saves it as OUT.
// A test tool: messages of the document go to standard error.

#include <cstdio>

#include "tagdoc/TagDocument.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tagdoc-roundtrip IN OUT\n");
        return 2;
    }
    CTagDocument doc(argv[1]);
    const BOOL loaded = doc.Load(FALSE);
    for (const CTagDocMessage& m : doc.TakeMessages())
        std::fprintf(stderr, "tagdoc-roundtrip: %s\n", m.text.c_str());
    if (!loaded) {
        std::fprintf(stderr, "tagdoc-roundtrip: could not read %s\n", argv[1]);
        return 1;
    }
    const BOOL saved = doc.SaveAs(argv[2]);
    for (const CTagDocMessage& m : doc.TakeMessages())
        std::fprintf(stderr, "tagdoc-roundtrip: %s\n", m.text.c_str());
    if (!saved) {
        std::fprintf(stderr, "tagdoc-roundtrip: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
