// page-roundtrip IN OUT: reads a page with the project's HTML parser, builds its element tree in
// a page object and writes it as OUT through the element writers, as the page editor's Save does.

#include "elements/HTMLDoc.h"
#include "elements/form/FormElementFactory.h"
#include "elements/frames/FramesetElement.h"
#include "platform/core/UserPrompt.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: page-roundtrip IN OUT\n");
        return 2;
    }
    // Framesets first, then forms and their controls, as the page editor builds them. The
    // factories outlive the page: a frame set reads its factory when it goes.
    CFormElementFactory forms;
    CFramesFactory frames(&forms);
    CHTMLDoc page;
    page.m_pFactory = &frames;
    CString error;
    const bool read = frames.LoadPage(page, argv[1], &error);
    // What the build kept to tell goes to standard error, as a tool's message boxes do.
    CUserResult built;
    page.TellBuildMessages(built);
    ShowUserResult(built);
    if (!read) {
        std::fprintf(stderr, "page-roundtrip: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!page.SaveFile(argv[2], &error)) {
        std::fprintf(stderr, "page-roundtrip: cannot write %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
