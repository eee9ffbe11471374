// style-showcase SHIPPED_FOLDER OUT_FOLDER STYLE: builds a web page of a shipped style with its
// banner and menu texts drawn, in OUT_FOLDER/web/home.html, to be looked at in a browser.

#include <cstdio>

#include "platform/core/Paths.h"
#include "tests/styles/StyleShowcase.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: style-showcase SHIPPED_FOLDER OUT_FOLDER STYLE\n");
        return 2;
    }
    auto folder = [](CString path) {
        if (path.IsEmpty() || path[path.GetLength() - 1] != '/') path += "/";
        return path;
    };
    StyleShowcase showcase;
    if (!BuildStyleShowcase(folder(argv[1]), folder(argv[2]), argv[3], showcase)) {
        std::fprintf(stderr, "style-showcase: could not build the page of %s\n", argv[3]);
        return 1;
    }
    std::printf("%s\n", showcase.pagePath.c_str());
    return 0;
}
