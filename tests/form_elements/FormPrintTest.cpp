// Form controls on paper and in the window-free layout: every control takes its room in the
// lines, `page-print` draws each one from its element's state (the PDF is rendered back to
// pixels and every control's box must hold ink), values and options are shortened as the printed
// picture shortens them, and push buttons that would overlap on a printed line go side by side.

#include "FormTestUtil.h"

#include "elements/HTMLDoc.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "tests/support/TestSupport.h"
#include "view/FormControlPaint.h"
#include "view/LineList.h"
#include "view/PageView.h"
#include "view/insert/PagePrinter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {
using namespace ElementType;

constexpr int kPaperWidth = 794, kPaperHeight = 1123; // the tool's A4 at 96 pixels per inch

const char* const kEveryKind =
    "<html><head><title>Order form</title></head><body><form action=\"/order\">"
    "<p>Name <input name=customer value=Jane size=12> Code <input name=code value=ABCDEF size=8></p>"
    "<p>Notes <textarea name=notes rows=3 cols=20>First line\nsecond line</textarea></p>"
    "<p><input type=checkbox name=gift checked> Gift <input type=radio name=ship value=post checked> Post</p>"
    "<p><select name=colour><option>Red<option selected>Green</select>"
    "<select name=size size=3 multiple><option>Small<option>Extra large<option>Huge</select></p>"
    "<p><input type=submit value=\"Send order\"> <input type=reset></p></form></body></html>";

// A page loaded as the editor loads it, shown in a window-free view.
struct CFormView
{
    explicit CFormView(const std::string& html)
    {
        auto page = std::make_unique<CHTMLDoc>();
        page->m_pFactory = &factory;
        page->LoadBuffer(html);
        view.Resize(800, 600);
        view.SetPage(std::move(page));
    }
    CFormElementFactory factory;
    CPageView view;
};

// The controls of the lines by kind, with their layout boxes.
std::multimap<int, RECT> ControlBoxes(const CLineList& lines)
{
    std::multimap<int, RECT> boxes;
    for (const auto& line : lines.GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(FormControl))
                boxes.emplace(static_cast<CFormControl*>(box->GetElement())->GetKind(), box->GetRect());
    return boxes;
}

// A binary PPM as pdftoppm writes it.
struct CPixmap
{
    int width = 0, height = 0;
    std::string rgb;
    bool Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int depth = 0;
        if (!(in >> magic >> width >> height >> depth) || magic != "P6" || depth != 255) return false;
        in.get();
        rgb.assign(std::istreambuf_iterator<char>(in), {});
        return static_cast<int>(rgb.size()) == width * height * 3;
    }
    bool Dark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (y * width + x) * 3;
        return p[0] + p[1] + p[2] < 3 * 160;
    }
    int DarkIn(const RECT& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Dark(x, y) ? 1 : 0;
        return n;
    }
};

class FormElementsPrint : public TwTest
{
protected:
    std::string Tool() const { return std::string(BinaryDir().c_str()) + "bin/page-print"; }
};

} // namespace

TEST_F(FormElementsPrint, EveryControlTakesItsRoomInTheLayout)
{
    CFormView form(kEveryKind);
    const auto boxes = ControlBoxes(form.view.GetLines());
    ASSERT_EQ(boxes.size(), 9u);
    for (const auto& [kind, rect] : boxes) {
        EXPECT_GT(rect.right - rect.left, 8) << kind;
        EXPECT_GT(rect.bottom - rect.top, 8) << kind;
    }
    // Controls of one paragraph stand side by side on its line, in page order.
    const RECT name = boxes.find(KindEditBox)->second, code = std::next(boxes.find(KindEditBox))->second;
    EXPECT_EQ(name.top, code.top);
    EXPECT_GE(code.left, name.right);
    // The text area's paragraph comes below the text boxes' one.
    EXPECT_GE(boxes.find(KindMultiEdit)->second.top, name.bottom);
}

TEST_F(FormElementsPrint, APrintedFormPageShowsEveryControlDrawn)
{
    const CString page = WriteTempFile("order.htm", kEveryKind);
    const std::string pdf = std::string(TempDir().c_str()) + "order.pdf";
    std::string out;
    ASSERT_EQ(RunCommand("'" + Tool() + "' '" + std::string(page.c_str()) + "' --pdf '" + pdf + "'", &out), 0) << out;
    EXPECT_EQ(std::atoi(out.c_str()), 1);
    std::string info;
    ASSERT_EQ(RunCommand("pdfinfo '" + pdf + "'", &info), 0);
    ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 1) << info;

    // The sheet as pixels (96 per inch, as the layout counts), kept for a look in the build tree.
    const std::string keep = std::string(BinaryDir().c_str()) + "test-output/form-elements-print";
    ASSERT_EQ(
        RunCommand("mkdir -p '" + keep + "' && pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + keep + "/order'"), 0);
    const std::string ppm = std::string(TempDir().c_str()) + "order";
    ASSERT_EQ(RunCommand("pdftoppm -r 96 -singlefile '" + pdf + "' '" + ppm + "'"), 0);
    CPixmap sheet;
    ASSERT_TRUE(sheet.Load(ppm + ".ppm"));
    EXPECT_EQ(sheet.width, kPaperWidth);

    // Where the print layout put each control on the sheet: below the header band.
    CFormView form(kEveryKind);
    CPagePrinter printer(form.view, page);
    ASSERT_EQ(printer.Begin(kPaperWidth, kPaperHeight), 1);
    const int top = printer.GetHeaderFooterHeight() / 2;
    const auto boxes = ControlBoxes(printer.GetPrintLines());
    ASSERT_EQ(boxes.size(), 9u);
    for (const auto& [kind, r] : boxes) {
        const RECT onSheet{r.left, r.top + top, r.right, r.bottom + top};
        // A drawn control leaves ink in its box: its frame at least, not a blank area.
        EXPECT_GT(sheet.DarkIn(onSheet), (onSheet.right - onSheet.left) / 2) << "kind " << kind;
    }
    // The text box shows its value inside its frame.
    const RECT name = boxes.find(KindEditBox)->second;
    EXPECT_GT(sheet.DarkIn(RECT{name.left + 6, name.top + top + 6, name.right - 6, name.bottom + top - 8}), 0);
    printer.End();
}

TEST_F(FormElementsPrint, ValuesAndOptionsAreShortenedAsPrinted)
{
    // value, what the sheet shows, what it must not show
    const struct
    {
        const char* control;
        const char* shown;
        const char* hidden;
    } cases[] = {
        {"<input name=a value=Fives>", "Fives", "Fives..."},
        {"<input name=a value=Sixths>", "Sixth...", "Sixths"},
        {"<input type=password name=a value=abc>", "***", "abc"},
        {"<textarea name=a>Long first line\nsecond</textarea>", "Long...", "second"},
        {"<select name=s size=2><option>Eleven char<option>Ten chars!</select>", "Eleven ...", "Eleven char"},
        {"<select name=s size=2><option>Eleven char<option>Ten chars!</select>", "Ten chars!", "Ten c..."},
        {"<select name=s><option>One<option selected>Two</select>", "Two", "One"},
        {"<input type=submit value=\"Send it\">", "Send it", "Submit"},
    };
    for (const auto& c : cases) {
        const CString page = WriteTempFile("case.htm", std::string("<form>") + c.control + "</form>");
        const std::string pdf = std::string(TempDir().c_str()) + "case.pdf";
        ASSERT_EQ(RunCommand("'" + Tool() + "' '" + std::string(page.c_str()) + "' --pdf '" + pdf + "'"), 0);
        std::string text;
        ASSERT_EQ(RunCommand("pdftotext -raw '" + pdf + "' -", &text), 0);
        // pdftotext runs a shortened option's pieces together without the blank.
        std::string compact;
        for (char ch : text)
            if (ch != ' ') compact += ch;
        std::string shown, hidden;
        for (const char* p = c.shown; *p; ++p)
            if (*p != ' ') shown += *p;
        for (const char* p = c.hidden; *p; ++p)
            if (*p != ' ') hidden += *p;
        EXPECT_NE(compact.find(shown), std::string::npos) << c.control << "\n" << text;
        EXPECT_EQ(compact.find(hidden + "\n"), std::string::npos) << c.control << "\n" << text;
        EXPECT_EQ(compact.find(hidden + "."), std::string::npos) << c.control << "\n" << text;
    }
}

TEST_F(FormElementsPrint, PushButtonsThatWouldOverlapOnALinePrintSideBySide)
{
    // (x, y, width) of each button in print order, and where it prints
    const struct
    {
        int x, y, width, expected;
    } buttons[] = {
        {10, 100, 50, 10},   // the first of its line stays
        {40, 100, 30, 60},   // overlaps the first: starts at its right edge
        {95, 100, 20, 95},   // clear of the second: stays
        {20, 130, 40, 20},   // the next line starts afresh
        {20, 130, 10, 60},   // the same place again: after it
        {200, 130, 10, 200}, // further right
    };
    CPushButtonPrintMemory memory;
    for (const auto& b : buttons)
        EXPECT_EQ(memory.Place(b.x, b.y, b.width), b.expected) << b.x << "," << b.y;
}

TEST_F(FormElementsPrint, ASelectOfShortOptionsIsWideEnoughForThem)
{
    // A drop-down and a list are at least as wide as their widest option (with the drop-down's
    // arrow), never wider than ten of the font's widest characters.
    InstallFormControlMeasure();
    FakeControlHost host;
    CFormPage page("<form><select name=a><option>Red<option>Green</select>"
                   "<select name=b size=3><option>x<option>Purple</select>"
                   "<select name=c><option>An option far too long for any select to show whole</select></form>",
                   &host);
    auto selects = FindAll<CFormControl>(page.page, FormControl);
    ASSERT_EQ(selects.size(), 3u);
    const CControlMetrics& m = host.m_metrics;
    const int green = host.MeasureText("Green").cx;
    EXPECT_GE(selects[0]->GetWidth(), green + m.m_nVScroll);
    EXPECT_GE(selects[1]->GetWidth(), host.MeasureText("Purple").cx);
    EXPECT_LT(selects[1]->GetWidth(), host.MeasureText("Purple").cx + m.m_nVScroll);
    EXPECT_EQ(selects[2]->GetWidth(), 10 * m.m_nMaxCharWidth);
}
