#pragma once
// Making and rebuilding a web without a window, through the program's own steps (New Web's
// template, Set Default Style, Add Page, the style applier): shared by the regen-web tool and
// the rebuild benchmark.

#include "platform/core/CString.h"

struct RegenResult
{
    CString error;            // empty when the run succeeded
    bool built = false;       // the pages were built (not only added)
    int pages = 0;            // pages with a page file
    double seconds = 0;       // the build alone, on the clock
    double cpuSeconds = 0;    // the build alone, processor time of this process
    double addSeconds = 0;    // a new web: adding its pages, before the build, on the clock
    double addCpuSeconds = 0; // the same in processor time
};

// A new web at `webPath` (absolute, without a closing "/") from the installation folder's
// template, with style `style` and `pages` pages: home, a section every 20 pages below it, the
// rest below their sections. Then, with `build`, every page is built as leaving Build Web does;
// without, the pages stay marked for the web's first build.
RegenResult MakeRegenWeb(const CString& installFolder, const CString& webPath, const CString& style, int pages,
                         bool build = true);
// Rebuilds every page of the web as leaving Build Web does, or with `force` as applying the
// style again does.
RegenResult RebuildRegenWeb(const CString& installFolder, const CString& webPath, bool force);
