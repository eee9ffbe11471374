#include "PageTestUtil.h"

#include "elements/form/FormElementFactory.h"
#include "elements/frames/FramesetElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// Loads and writes the page with the factories the page editor builds forms and framesets with.
std::string WriteWithFactories(const std::string& html)
{
    CFormElementFactory forms;
    CFramesFactory frames(&forms);
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &frames;
    page->LoadBuffer(html);
    return WritePage(*page);
}
} // namespace

// A form or list box opened inside an applet goes with the applet's elements when the applet
// ends (its content is kept as text); what follows must not reach it.
TEST(ElementsAppletContent, FormsAndListsOpenedInAnAppletEndWithIt)
{
    const struct
    {
        const char* html;
        const char* kept;      // in the applet's text
        const char* afterward; // written after the applet
    } kCases[] = {
        {"<applet><FORM></applet><input type=hidden name=h value=1>", "<form", "\"h\""},
        {"<applet code=a><form action=x.htm><input name=t></applet><input type=hidden name=k value=2>x",
         "\"x.htm\"", "\"k\""},
        {"<applet><form><select name=s><option>one</applet><input type=checkbox name=c>", "<select", "\"c\""},
    };
    for (const auto& c : kCases) {
        const std::string once = WriteWithFactories(c.html);
        const size_t applet = once.find("</applet>");
        ASSERT_NE(applet, std::string::npos) << c.html << "\n" << once;
        EXPECT_NE(once.rfind(c.kept, applet), std::string::npos) << c.html << "\n" << once;
        EXPECT_NE(once.find(c.afterward, applet), std::string::npos) << c.html << "\n" << once;
        // Read again, the control is still there.
        EXPECT_NE(WriteWithFactories(once).find(c.afterward), std::string::npos) << c.html;
    }
}
