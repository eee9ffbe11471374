/*
 * Checks printing at two levels. The first tests drive a page printer over a live view: Begin lays
 * the page out for the paper and returns the sheet count, PrintPage draws one numbered sheet, and
 * End gives the view its screen state back. The later tests run the command line tool and read its
 * PDF back as text, which shows that sheets, headers, footers and paragraphs all arrive once and
 * in order.
 */
#include <fstream>
#include <string>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/imaging/ImageFile.h"
#include "tests/view_insert/ViewInsertTestUtil.h"
#include "view/insert/PagePrinter.h"

namespace {

constexpr int kPaperWidth = 794, kPaperHeight = 1123; // A4 at 96 pixels per inch

// A page long enough for several sheets; `title` empty: no title element.
std::string LongPage(const char* title, int paragraphs)
{
    std::string html = "<html><head>";
    if (*title) html += std::string("<title>") + title + "</title>";
    html += "</head><body>";
    // The number is followed by a space and "holds", so a search for "Paragraph 1 holds" cannot
    // match paragraph 10 or 11.
    for (int i = 1; i <= paragraphs; ++i)
        html += "<p>Paragraph " + std::to_string(i) +
                " holds enough words to fill more than one printed line on the sheet of paper, so that the "
                "lines of the print layout wrap at its own right edge and not at the screen's.</p>";
    return html + "</body></html>";
}

class ViewCommandsPrint : public ViewInsertTest
{
};

TEST_F(ViewCommandsPrint, TheCaretAndTheScreenLayoutComeBackAndTheSelectionIsGone)
{
    CViewHarness h(LongPage("Price List", 60), 500, 300);
    CPageView& view = h.View();
    const TextSpot spot = FindSpot(view, "Paragraph 3 ", 10);
    h.Click(spot.client.x, spot.client.y);
    const CElementPos caret = h.CaretPos();
    ASSERT_TRUE(caret.IsSet());
    const TextSpot from = FindSpot(view, "Paragraph 2 ", 0);
    h.Drag(from.client.x, from.client.y, spot.client.x, spot.client.y);
    ASSERT_TRUE(view.GetSelection().IsNonEmpty());
    const int screenLines = view.GetLines().GetLineCount();
    const int screenHeight = view.GetLines().m_nContentHeight;
    // Taken after the drag, because the drag may move the caret; this is the position that End has
    // to restore.
    const CElementPos caretBefore = h.CaretPos();

    CPagePrinter printer(view, "/webs/shop/list.htm");
    const int pages = printer.Begin(kPaperWidth, kPaperHeight);
    // Begin itself drops the selection, before any sheet is drawn, and the check after End shows
    // that it is not put back.
    EXPECT_FALSE(view.GetSelection().IsNonEmpty());
    ASSERT_GT(pages, 1);
    CRasterImage sheet(kPaperWidth, kPaperHeight);
    for (int n = 1; n <= pages; ++n) {
        CCanvas canvas(sheet);
        EXPECT_TRUE(printer.PrintPage(canvas, n));
    }
    CCanvas canvas(sheet);
    // Sheets are numbered from 1, so pages + 1 is the first number past the end and must be
    // refused.
    EXPECT_FALSE(printer.PrintPage(canvas, pages + 1));
    printer.End();

    // These checks belong after End: until then the view may still be in its printing state. The
    // screen layout was made for a window 500 wide, so line count and content height would show a
    // leftover paper layout.
    EXPECT_EQ(h.CaretPos(), caretBefore);
    EXPECT_FALSE(view.GetSelection().IsNonEmpty());
    EXPECT_EQ(view.GetLines().GetLineCount(), screenLines);
    EXPECT_EQ(view.GetLines().m_nContentHeight, screenHeight);
}

TEST_F(ViewCommandsPrint, ThePrintLayoutUsesNineTenthsOfTheWidthAndBandsCoverIt)
{
    for (const int width : {kPaperWidth, 600}) {
        SCOPED_TRACE(width);
        CViewHarness h(LongPage("Price List", 40), 500, 300);
        CPagePrinter printer(h.View(), "");
        const int pages = printer.Begin(width, kPaperHeight);
        const CLineList& lines = printer.GetPrintLines();
        int right = 0;
        for (const auto& line : lines.GetLines())
            for (const auto& box : line->GetBoxes())
                right = std::max(right, static_cast<int>(box->GetRect().right));
        // For the paper width 794 the limit is 794 - 79 = 715, and for 600 it is 540.
        EXPECT_LE(right, width - width / 10);
        // The text wraps near that edge, not near the screen's.
        EXPECT_GT(right, width - width / 10 - 80);
        // Every line prints whole on one sheet: a band ends before a line that would not fit.
        const int band = kPaperHeight - printer.GetHeaderFooterHeight();
        // Counts the sheets independently of the printer. With a band of 1000, a line from 990 to
        // 1010 does not fit on the first sheet, so the second one starts at 990, the top of that
        // line, and not at 1000.
        int sheetTop = 0, sheets = 1;
        for (const auto& line : lines.GetLines()) {
            const int top = line->GetTop(), bottom = top + line->m_nHeight;
            if (bottom > sheetTop + band) {
                sheetTop = top;
                ++sheets;
            }
        }
        EXPECT_EQ(pages, sheets);
        // Bands can overlap in the layout, since a sheet may start before the previous band's end,
        // so their sum may exceed the content height but must not fall short of it.
        EXPECT_GE(pages * band, lines.m_nContentHeight);
        printer.End();
    }
}

TEST_F(ViewCommandsPrint, APictureBesideThePageFilePrintsAtItsOwnSize)
{
    // The picture is found next to the page's file, as on the screen: a print layout that asked
    // for it elsewhere would give it the placeholder's size and print no picture.
    const CString folder = TempDir() + "shop/";
    ASSERT_TRUE(CreateFolder(folder + "art/"));
    constexpr COLORREF kRed = RGB(200, 30, 40);
    // The odd size comes only from the file, as the page's img tag gives no width or height. PNG
    // is lossless, so the colour can be compared exactly later.
    ASSERT_EQ(SaveImageFile(folder + "art/sign.png", CRasterImage(37, 23, kRed), kImageFormatPng), 1);
    const std::string html = "<body bgcolor=white><p>Sign: <img src=\"art/sign.png\"></p></body>";
    ASSERT_TRUE(WriteWholeFile(folder + "list.htm", html));
    CPageView view;
    view.Resize(500, 300);
    CString error;
    ASSERT_TRUE(view.LoadFile(folder + "list.htm", &error)) << error.c_str();

    CPagePrinter printer(view, folder + "list.htm");
    ASSERT_EQ(printer.Begin(kPaperWidth, kPaperHeight), 1);
    const CLayoutBox* picture = nullptr;
    for (const auto& line : printer.GetPrintLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::Image)) picture = box.get();
    ASSERT_NE(picture, nullptr);
    // Layout coordinates, not sheet coordinates; the header shift is added only when the pixel is
    // read.
    const RECT r = picture->GetElementRect();
    EXPECT_EQ(RectWidth(r), 37);
    EXPECT_EQ(RectHeight(r), 23);

    CRasterImage sheet(kPaperWidth, kPaperHeight);
    CCanvas canvas(sheet);
    ASSERT_TRUE(printer.PrintPage(canvas, 1));
    // The band is shifted below the header: half of the header's height.
    const int dy = printer.GetHeaderFooterHeight() / 2;
    // 18 and 11 are half of 37 and 23, so this reads the middle of the picture. On the white page
    // a picture that was not drawn would leave another colour here.
    EXPECT_EQ(sheet.GetPixel(r.left + 18, r.top + 11 + dy), kRed);
    printer.End();
}

TEST_F(ViewCommandsPrint, TheHeaderShowsTheTitleOrElseTheFileName)
{
    struct Case
    {
        const char* title;
        const char* path;
        const char* header;
    };
    // A title wins over the path. Without one the last path component is expected, whether the
    // separators are slashes, backslashes or those of a web address.
    const Case cases[] = {
        {"Price List", "/webs/shop/list.htm", "Price List"},
        {"", "/webs/shop/list.htm", "list.htm"},
        {"", "C:\\webs\\shop\\old.htm", "old.htm"},
        {"", "http://example.com/dir/remote.htm", "remote.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CViewHarness h(LongPage(c.title, 2), 500, 300);
        // The title is read without calling Begin, so it must be ready once the printer is
        // constructed.
        CPagePrinter printer(h.View(), c.path);
        EXPECT_EQ(printer.GetTitle(), CString(c.header));
    }
}

// Runs the page-print tool and reads the PDF back with the poppler tools.
class ViewCommandsPagePrintTool : public ViewInsertTest
{
protected:
    std::string Tool() const { return std::string(BinaryDir().c_str()) + "bin/page-print"; }
};

TEST_F(ViewCommandsPagePrintTool, ALongPagePrintsOnSeveralSheetsWithHeaderAndFooter)
{
    const CString page = WriteTempFile("shop/list.htm", LongPage("Price List", 120));
    const std::string pdf = std::string(TempDir().c_str()) + "list.pdf";
    std::string out;
    // The single quotes keep paths with spaces together in the shell. The tool must print the
    // sheet count first, because atoi below reads it from the start of the output.
    ASSERT_EQ(RunCommand("'" + Tool() + "' '" + std::string(page.c_str()) + "' --pdf '" + pdf + "'", &out), 0) << out;
    const int pages = std::atoi(out.c_str());
    ASSERT_GT(pages, 2);

    std::string info;
    ASSERT_EQ(RunCommand("pdfinfo '" + pdf + "'", &info), 0);
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    // "Pages:" is 6 characters long; atoi then skips the padding before the number.
    EXPECT_EQ(std::atoi(info.c_str() + at + 6), pages) << info;

    std::string text;
    ASSERT_EQ(RunCommand("pdftotext -layout '" + pdf + "' -", &text), 0);
    // The title appears nowhere in the body text, so each occurrence is a header and the total
    // must equal the sheet count.
    EXPECT_EQ(Occurrences(text, "Price List"), pages) << text;
    // The line break after the number keeps "Page 1" from also matching "Page 10".
    for (int n = 1; n <= pages; ++n)
        EXPECT_EQ(Occurrences(text, "Page " + std::to_string(n) + "\n"), 1) << n;
    EXPECT_EQ(Occurrences(text, "Page " + std::to_string(pages + 1)), 0);
    // Every paragraph is there as text, once: no line is cut between two sheets (a clipped line
    // would be on both).
    for (int n = 1; n <= 120; ++n)
        EXPECT_EQ(Occurrences(text, "Paragraph " + std::to_string(n) + " holds"), 1) << n;
    // Sheets come in order: the footer of sheet 1 before the header of sheet 2.
    EXPECT_LT(text.find("Page 1\n"), text.find("Page 2\n"));
}

TEST_F(ViewCommandsPagePrintTool, BadArgumentsAndMissingPagesFail)
{
    const std::string pdf = std::string(TempDir().c_str()) + "x.pdf";
    std::string out;
    // The three calls cover no arguments, a page that does not exist and an unusable paper size.
    // Error output is merged into the captured text.
    EXPECT_NE(RunCommand("'" + Tool() + "' 2>&1", &out), 0);
    EXPECT_NE(
        RunCommand("'" + Tool() + "' '" + std::string(TempDir().c_str()) + "none.htm' --pdf '" + pdf + "' 2>&1", &out),
        0);
    // This page exists and is valid, which leaves the 10x10 paper as the reason for the failure.
    const CString page = WriteTempFile("p.htm", LongPage("T", 1));
    EXPECT_NE(
        RunCommand("'" + Tool() + "' '" + std::string(page.c_str()) + "' --pdf '" + pdf + "' --paper 10x10 2>&1", &out),
        0);
}

} // namespace
