// tagdoc-streamdiff BEFORE AFTER: compares what two pages mean (their tags, attributes, texts,
// script and style bodies, comments and doctype, as a browser's tokenizer reads them). Exit 0
// when they are the same, 1 with the first difference on standard output, 2 on bad arguments.
// With --dump PAGE it prints the page's stream, one item a line.

#include <cstdio>
#include <cstring>

#include "platform/core/File.h"
#include "tests/tagdoc/PageStream.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
        std::string page;
        if (!ReadWholeFile(argv[2], page)) return 2;
        for (const std::string& item : ReadPageStream(page))
            std::printf("%s\n", item.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: tagdoc-streamdiff BEFORE AFTER | --dump PAGE\n");
        return 2;
    }
    std::string before, after;
    if (!ReadWholeFile(argv[1], before) || !ReadWholeFile(argv[2], after)) {
        std::fprintf(stderr, "tagdoc-streamdiff: cannot read the pages\n");
        return 2;
    }
    const std::string report = ComparePageStreams(before, after);
    if (report.empty()) return 0;
    std::printf("%s\n", report.c_str());
    return 1;
}
