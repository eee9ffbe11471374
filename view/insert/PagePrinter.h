#pragma once
// Printing a page view: the page is laid out a second time for the paper (90 % of the printable
// width), cut into bands no taller than a sheet leaves below the header (a band ends before a
// line that would not fit whole, so no line is cut in two), and every band printed with the page's title above and
// "Page N" below it. The caret is kept as an element position and the selection dropped while
// the job runs; at the end the screen layout and the caret come back. Window-free: whoever
// drives it (the print framework, a PDF writer) hands in a canvas per sheet.

#include "elements/ElementPos.h"
#include "platform/core/CString.h"
#include <vector>

#include "view/LineList.h"

class CCanvas;
class CPageView;

class CPagePrinter
{
public:
    // `title` empty: the page's title, else the file name of `path`.
    CPagePrinter(CPageView& view, const CString& path);
    ~CPagePrinter();
    CPagePrinter(const CPagePrinter&) = delete;
    CPagePrinter& operator=(const CPagePrinter&) = delete;

    // The printable area of a sheet in pixels (96 per inch). Answers the number of sheets.
    int Begin(int width, int height);
    int GetPageCount() const { return m_nPages; }
    // Prints sheet `page` (from 1) on the canvas, whose origin is the sheet's top left.
    bool PrintPage(CCanvas& canvas, int page);
    // The screen layout and the caret back (also when the job stopped early).
    void End();

    const CString& GetTitle() const { return m_strTitle; }
    int GetHeaderFooterHeight() const { return m_nHeaderFooter; }
    const CLineList& GetPrintLines() const { return m_lines; }

private:
    CPageView& m_view;
    CString m_strTitle;
    CLineList m_lines;
    CElementPos m_caret;
    bool m_bPrinting = false;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nHeaderFooter = 0;
    int m_nPages = 0;
    // Where each sheet's band starts in the print layout; the last entry is the content's end.
    std::vector<int> m_breaks;
};

// The font of the header and footer.
LOGFONT PrintHeaderFont();
