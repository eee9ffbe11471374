/*
 * Checks that CHtmlFormatter in text mode turns line feeds into CR LF, and that the target file
 * changes only at Close, not at Open or while writing. A formatter destroyed before Close leaves
 * the old file as it was.
 */
#include <gtest/gtest.h>

#include "platform/html/HtmlFormatter.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"

class TagDocHtmlFormatter : public TwTest
{
};

TEST_F(TagDocHtmlFormatter, WritesTextModeAndReplacesOnlyOnClose)
{
    const CString path = WriteTempFile("page.htm", "old page");
    {
        CHtmlFormatter out;
        EXPECT_EQ(out.m_nWord1, 0);
        EXPECT_EQ(out.m_nWord2, 0);
        ASSERT_TRUE(out.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
        out.WriteString("<p>a\nb");
        out.WriteString("");
        out.WriteString(CString());
        out.WriteString(CString(std::string("x\0y\n", 4)));
        // Abandoned without Close: the old page stays and no temporary file is left.
    }
    EXPECT_EQ(ReadBytes(path), "old page");
    EXPECT_EQ(ListFolder(TempDir(), "*", ListKind::Files), std::vector<CString>{"page.htm"});

    CHtmlFormatter out;
    ASSERT_TRUE(out.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
    out.WriteString("<p>a\nb");
    out.WriteString("");
    out.WriteString(CString(std::string("x\0y\n", 4)));
    EXPECT_EQ(ReadBytes(path), "old page"); // not yet in place
    out.Close();
    // Twelve bytes: both line feeds became CR LF, the NUL was kept and the empty write added
    // nothing.
    EXPECT_EQ(ReadBytes(path), std::string("<p>a\r\nbx\0y\r\n", 12));
}
