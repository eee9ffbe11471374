// What each form element writes: the tag pieces in their order, the defaults left out, values
// encoded, and the faults of a plain write-back that lose data kept out.

#include "FormTestUtil.h"

#include "elements/form/Form.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
class FormElementsWriter : public TwTest
{
protected:
    void TearDown() override { TwTest::TearDown(); }
};

// The one control of the page, written on its own.
std::string WriteOnlyControl(const std::string& html, bool scriptPage = false)
{
    CFormPage page("<form>" + html + "</form>");
    auto controls = FindAll<CFormControl>(page.page, ElementType::FormControl);
    if (controls.size() != 1) return "controls: " + std::to_string(controls.size());
    return WriteElement(*controls[0], scriptPage);
}
} // namespace

TEST_F(FormElementsWriter, EachControlWritesItsPiecesInOrder)
{
    const struct
    {
        const char* html;
        const char* written;
    } cases[] = {
        // Text boxes: size 0 and the two "no limit" lengths are not written.
        {"<input name=a size=0 maxlength=65535>", "\n<input type = text name = \"a\">"},
        {"<input name=a maxlength=0>", "\n<input type = text name = \"a\">"},
        {"<input type=password name=pw size=8 maxlength=12 value='x\"y' id=p1>",
         "\n<input type = password name = \"pw\" size = 8 maxlength = 12 value = \"x&quot;y\" ID=\"p1\">"},
        {"<input type=file name=f onchange=\"up()\">", "\n<input type = file name = \"f\" onchange=\"up()\">"},
        {"<input name=d disabled>", "\n<input type = text name = \"d\" disabled>"},
        // Check box: two blanks before "type", and after the name's closing quote.
        {"<input type=checkbox name=c value=1 checked disabled id=cb>",
         "\n<input  type = checkbox name = \"c\"  value = \"1\" checked disabled ID=\"cb\">"},
        {"<input type=checkbox>", "\n<input  type = checkbox>"},
        // Radio button: " checked" before the value.
        {"<input type=radio name=r value=v checked>", "\n<input  type=radio name=\"r\" checked value=\"v\">"},
        // Push buttons keep what the tag says, and nothing more.
        {"<input type=submit value=\"Send now\" name=go>", "\n<input type=\"submit\" value=\"Send now\" name=\"go\">"},
        {"<input type=reset>", "\n<input type=\"reset\">"},
        {"<input type=submit value='a\"b' id='x\"y'>", "\n<input type=\"submit\" value=\"a&quot;b\" ID=\"x&quot;y\">"},
        // Drop-down: always size=1; an empty value is written, a missing one is not.
        {"<select name=s><option value=\"\">Pick<option selected value=1>One<option disabled>Two</select>",
         "\n<select  name = \"s\" size=1>\n<option value = \"\">Pick\n<option selected value = \"1\">One\n<option "
         "disabled>Two</select>"},
        // List: SIZE only above 0, multiple after the ID, the extra text last.
        {"<select name=m multiple id=l1 class=k><option>A<option selected>B</select>",
         "\n<select  name = \"m\" ID=\"l1\" multiple class=k>\n<option>A\n<option selected>B</select>"},
        {"<select name=m size=3><option>A &lt;&amp;&gt; B</select>",
         "\n<select  name = \"m\" SIZE=3>\n<option>A &lt;&&gt; B</select>"},
        // Text area: every line, whatever the rows, with its line breaks.
        {"<textarea name=t rows=2 cols=20>1\n2\n3\n4\n5</textarea>",
         "\n<textarea name = \"t\" rows = 2 cols = 20>1\n2\n3\n4\n5</textarea>"},
        {"<textarea name=t>a &lt;b&gt;</textarea>", "\n<textarea name = \"t\">a &lt;b&gt;</textarea>"},
        // A line break after the end tag only where a blank follows anyway.
        {"<textarea name=t>a</textarea> b", "\n<textarea name = \"t\">a</textarea>\n"},
        // A text that begins with a line break keeps it past the one a reader drops.
        {"<textarea name=t>\n\nsecond</textarea>", "\n<textarea name = \"t\">\n\nsecond</textarea>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WriteOnlyControl(c.html), c.written) << c.html;
}

TEST_F(FormElementsWriter, FormWritesItsTagHiddenFieldsAndContent)
{
    CFormPage page("<form name=f action='a.quib?q=\"1\"' method=post target=_top class=x>"
                   "<input type=hidden name=h value='say \"hi\"'><input type=hidden name=e value=''>"
                   "<p>Text</form>");
    auto forms = FindAll<CForm>(page.page, ElementType::Form);
    ASSERT_EQ(forms.size(), 1u);
    // A named form has two blanks after "form"; hidden values are encoded like every value.
    EXPECT_EQ(WriteElement(*forms[0]),
              "\n<form  name=\"f\" action = \"a.quib?q=&quot;1&quot;\" method = \"post\" target = \"_top\" class=x>"
              "\n<input type=hidden name=\"h\" value=\"say &quot;hi&quot;\">"
              "\n<input type=hidden name=\"e\" value=\"\"><p >Text</p>\n</form>");
    // A copied selection's form: no name, no target, no line breaks.
    CMemoryHtmlFormatter marked(false);
    forms[0]->WriteMarkedHtml(marked);
    const std::string copied = marked.Take();
    EXPECT_EQ(copied.rfind("<form  action = \"a.quib?q=&quot;1&quot;\" method = \"post\" class=x><input", 0), 0u)
        << copied;
}

TEST_F(FormElementsWriter, NewFormWritesAnEmptyForm)
{
    CForm form;
    EXPECT_EQ(WriteElement(form), "\n<form >\n</form>");
}

TEST_F(FormElementsWriter, PreformattedBlockWritesNoLineBreaks)
{
    const std::string written =
        FormRoundTrip("<form><pre>a <input name=x> b <textarea name=t>t</textarea><select name=s>"
                      "<option>o</select></pre></form>");
    EXPECT_NE(written.find("<pre >a <input type = text name = \"x\"> b <textarea name = \"t\">t</textarea>"
                           "<select  name = \"s\" size=1><option>o</select></pre>"),
              std::string::npos)
        << written;
}

TEST_F(FormElementsWriter, ScriptPageValuesAreNotEncoded)
{
    // A script page holds expressions the server fills in: they are written as they stand, but
    // for a quote, which would end the value early.
    EXPECT_EQ(WriteOnlyControl("<input name=n value=\"*(name)&lt;&amp;&quot;\">",
                               CHtmlNode::IsScriptPagePath("/web/order.quib")),
              "\n<input type = text name = \"n\" value = \"*(name)<&&quot;\">");
}

TEST_F(FormElementsWriter, IdAttributeBecomesTheElementName)
{
    const struct
    {
        const char* extra;
        const char* id;
        const char* rest;
    } cases[] = {
        {" id=a class=b", "a", " class=b"},
        {" class=b ID=\"x y\"", "x y", " class=b"},
        {" class=b", "", " class=b"},
        {" id", "", " id"}, // a bare id carries no name
        {"", "", ""},
    };
    for (const auto& c : cases) {
        CString extra = c.extra;
        EXPECT_EQ(TakeIdAttribute(extra), c.id) << c.extra;
        EXPECT_EQ(extra, c.rest) << c.extra;
    }
}

TEST_F(FormElementsWriter, InsertedPushButtonIsNamedAfterItsKind)
{
    const struct
    {
        const char* name;
        int code;
        const char* written;
    } cases[] = {
        {"", CFormPushButton::CodeSubmit, "<input type=\"submit\" value=\"Submit\" name=\"Submit\">"},
        {"", CFormPushButton::CodeReset, "<input type=\"reset\" value=\"Reset\" name=\"Reset\">"},
        {"go", CFormPushButton::CodeSubmit, "<input type=\"submit\" name=\"go\">"},
    };
    for (const auto& c : cases) {
        CControlAttributes attributes;
        attributes.m_strName = c.name;
        std::unique_ptr<CFormPushButton> button(CFormPushButton::CreateInserted(nullptr, nullptr, attributes, c.code));
        EXPECT_EQ(WriteElement(*button), c.written) << c.name;
        EXPECT_EQ(button->m_strFieldName, button->m_strButtonName);
    }
}
