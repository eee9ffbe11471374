/*
 * Checks how a container writes neighbouring text runs as HTML: runs of equal colour or attributes
 * share one tag, and a nested container ends the open tag before it and starts a new one after.
 * Each case fills a box, the fixture writes it through a real formatter into a temporary file, and
 * the bytes read back are compared with the expected markup.
 */
#include "ElementsTestUtil.h"

#include "platform/html/HtmlFormatter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A container that writes its children with font runs; a nested one writes "[...]" around.
class RunBox : public TestBox
{
public:
    explicit RunBox(const char* label) : TestBox(label, ElementType::Text) {}
    void WriteHtml(CHtmlFormatter& out) override
    {
        // The brackets show where the nested container's output begins and ends, so a tag left
        // open across it would land on the wrong side of them.
        if (m_label == "inner") out.WriteString("[");
        WriteChildrenWithFonts(out, false);
        if (m_label == "inner") out.WriteString("]");
    }
};

class ElementsFontRunWriter : public TwTest
{
protected:
    // Calls WriteChildrenWithFonts on the box itself, so the outer box's WriteHtml is not used;
    // only nested boxes come through that method.
    std::string Write(CComposite& box)
    {
        CString path = TempDir() + "out.html";
        CHtmlFormatter out;
        EXPECT_TRUE(out.Open(path, CFile::modeCreate | CFile::modeWrite));
        box.WriteChildrenWithFonts(out, false);
        // Must come before the read, so that all the output has reached the file.
        out.Close();
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes));
        return bytes;
    }
    // The caller owns the run until it is appended to a box.
    CTString* Run(const char* text, COLORREF color = CTString::NoColor, std::uint32_t attributes = 0)
    {
        auto* run = new CTString(text);
        run->m_color = color;
        run->m_nAttributes = attributes;
        return run;
    }
};
} // namespace

TEST_F(ElementsFontRunWriter, RunsShareFontTagsAndAttributeTags)
{
    struct Case
    {
        const char* what;
        std::function<void(RunBox&)> fill;
        const char* written;
    };
    // COLORREF keeps red in its lowest byte, so 0x0000FF is pure red and not blue.
    const COLORREF red = 0x0000FF;
    const std::uint32_t bold = CElement::AttrBold;
    const Case cases[] = {
        {"two red runs",
         [&](RunBox& b) {
             b.AppendChild(Run("a", red), nullptr);
             b.AppendChild(Run("b", red), nullptr);
         },
         "<font color=\"RED\">ab</font>"},
        {"nested container between",
         [&](RunBox& b) {
             b.AppendChild(Run("a", red), nullptr);
             auto* inner = new RunBox("inner");
             inner->AppendChild(Run("x"), nullptr);
             b.AppendChild(inner, nullptr);
             b.AppendChild(Run("b", red), nullptr);
         },
         "<font color=\"RED\">a</font>[x]<font color=\"RED\">b</font>"},
        {"bold after nested container",
         [&](RunBox& b) {
             b.AppendChild(Run("a", CTString::NoColor, bold), nullptr);
             auto* inner = new RunBox("inner");
             inner->AppendChild(Run("x"), nullptr);
             b.AppendChild(inner, nullptr);
             b.AppendChild(Run("b", CTString::NoColor, bold), nullptr);
         },
         "<b>a</b>[x]<b>b</b>"},
        {"default after red",
         [&](RunBox& b) {
             b.AppendChild(Run("a", red), nullptr);
             b.AppendChild(Run("b"), nullptr);
         },
         "<font color=\"RED\">a</font>b"},
    };
    for (const Case& c : cases) {
        RunBox box("box");
        c.fill(box);
        EXPECT_EQ(Write(box), c.written) << c.what;
        // The box is a local variable, so only its children are freed; FreeTree would also try to
        // free the box.
        box.DeleteAllChildren();
    }
}
