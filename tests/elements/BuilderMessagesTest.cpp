// What the tree builder tells the user: a walk without a container to build into, and a file
// error an element meets while the page is being built.

#include "PageTestUtil.h"

#include "elements/TreeBuilder.h"
#include "platform/core/File.h"
#include "platform/htmlparse/ParseNode.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ElementsBuilderMessages : public TwTest
{
protected:
    void TearDown() override
    {
        TwTest::TearDown();
    }
};

// Stands for a table or frameset element whose content file cannot be read: it gives up with
// the file error at its start tag.
class FailingFactory : public CElementFactory
{
public:
    explicit FailingFactory(int cause) : m_cause(cause) {}
    bool BuildForTag(ParseNode& node, CHTMLDoc&, CComposite*&, CParseState&, bool&) override
    {
        if (node.code == HC_TABLE) throw CFileException(m_cause, 0, "frame.html");
        return false;
    }
    bool CloseForTag(ParseNode&, CHTMLDoc&, CComposite*&, CParseState&) override { return false; }

private:
    int m_cause;
};

} // namespace

TEST_F(ElementsBuilderMessages, AMissingContainerIsReportedAndBuildsNothing)
{
    CHTMLDoc page;
    CComposite* cursor = nullptr;
    CParseState state;
    ParseNode root;
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(BuildElementTree(&root, nullptr, page, cursor, state));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("Invalid List Pointer"));
    EXPECT_EQ(boxes.Shown()[0].caption, CString("Stavemark"));
    EXPECT_EQ(page.GetChildCount(), 0);
}

TEST_F(ElementsBuilderMessages, AFileErrorEndsTheBuildWithItsCauseAndKeepsWhatWasBuilt)
{
    struct Case
    {
        int cause;
        const char* text;
    };
    const Case cases[] = {
        {CFileException::accessDenied, "Error::Cannot Access file"},
        {CFileException::directoryFull, "Error::Directory is Full"},
        {CFileException::sharingViolation, "Error::Cannot Access shared file"},
        {CFileException::diskFull, "Error::Disk is Full ."},
        {CFileException::fileNotFound, "Error::Cannot open file"},
        {CFileException::hardIO, "Error::Cannot open file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileErrorText(CFileException(c.cause)), CString(c.text)) << c.cause;

        FailingFactory factory(c.cause);
        CHTMLDoc page;
        page.m_pFactory = &factory;
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        page.LoadBuffer("<p>before the table</p><table><tr><td>cell</td></tr></table><p>after</p>");
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.cause;
        EXPECT_EQ(boxes.Shown()[0].text, CString(c.text));
        EXPECT_EQ(boxes.Shown()[0].caption, CString("Stavemark"));
        // The page holds what came before the error, and nothing after it.
        const std::string written = WritePage(page);
        EXPECT_NE(written.find("before the table"), std::string::npos) << written;
        EXPECT_EQ(written.find("after"), std::string::npos) << written;
        EXPECT_EQ(written.find("cell"), std::string::npos) << written;
    }
}
